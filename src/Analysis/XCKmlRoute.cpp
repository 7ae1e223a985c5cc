#include "Analysis/XCKmlRoute.h"

#include "Tracks/Track.h"

#include <cstdio>

bool xcKmlRoute(const Track& track, const XCScore& score, KMLRoute& route) {
    const XCClaim* claim = score.best();
    if (!claim) return false;
    auto at = [&track](std::size_t i) {
        const TrackPoint& p = *track[static_cast<unsigned>(i)];
        return GTCoordinates(p.lat, p.lon, 0.0);
    };
    route.points.clear();
    route.closed = claim->type.shape == XCShape::Triangle;
    if (route.closed) {
        for (std::size_t tp : claim->turnpoints) route.points.push_back(at(tp));
    } else {
        route.points.push_back(at(claim->start));
        for (std::size_t tp : claim->turnpoints) route.points.push_back(at(tp));
        route.points.push_back(at(claim->finish));
    }
    char text[64];
    std::snprintf(text, sizeof text, ", %.2f km, %.2f points", claim->distance / 1000.0, claim->score);
    route.name = score.rules + " " + claim->type.name + text;
    return true;
}
