#include "Analysis/FlightSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Tracks/Track.h"

FlightSummary FlightSummary::of(Track& track) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    FlightSummary s;
    s.fixes = track.size();
    s.pilot = track.getPilot();
    s.gliderType = track.getType();
    s.gliderId = track.getIdent();
    s.comment = track.getComment();
    s.duration = s.length = s.lowestAltitude = s.highestAltitude = s.climb = s.descent = NaN;
    s.north = s.south = s.west = s.east = NaN;
    if (track.empty()) return s;

    s.start = track.front()->getTime();
    s.duration = track.getDuration();
    s.length = track.getLength();
    const unsigned last = static_cast<unsigned>(track.size() - 1);
    s.climb = track.getAccumulatedClimb(0, last);
    s.descent = track.getAccumulatedDescent(0, last);

    const GTCube box = track.getBoundingBox();
    s.west = box.corner.x;
    s.east = box.corner.x + box.width;
    s.north = box.corner.y;
    s.south = box.corner.y - box.height;
    // The box counts a first fix without altitude as 0 m; the extremes here count
    // only the fixes that have one.
    bool any = false;
    double low = 0, high = 0;
    for (const TrackPoint* p : track) {
        if (!p->altValid) continue;
        low = any ? std::min<double>(low, p->alt) : p->alt;
        high = any ? std::max<double>(high, p->alt) : p->alt;
        any = true;
    }
    if (!any) return s;
    s.lowestAltitude = low;
    s.highestAltitude = high;
    if (std::isnan(s.climb)) {
        double climb = 0, descent = 0;
        const TrackPoint* prev = nullptr;
        for (const TrackPoint* p : track) {
            if (!p->altValid) continue;
            if (prev) {
                const double step = static_cast<double>(p->alt) - prev->alt;
                (step > 0 ? climb : descent) += std::fabs(step);
            }
            prev = p;
        }
        s.climb = climb;
        s.descent = descent;
        s.climbSkipsFixesWithoutAltitude = true;
    }
    return s;
}
