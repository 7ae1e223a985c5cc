// The best claim as a KML route: a triangle's three turnpoints closed, a free distance from
// its start through its turnpoints to its finish, named with league, type and points.
#include "Analysis/XCKmlRoute.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "Tracks/Track.h"

using analysistest::along;
using analysistest::at;

namespace {

std::unique_ptr<Track> trackThrough(const std::vector<XCPosition>& positions) {
    auto track = std::make_unique<Track>();
    long time = 0;
    for (const XCPosition& p : positions) {
        auto* fix = new TrackPoint(time += 10, static_cast<float>(p.latitude), static_cast<float>(p.longitude), 1000);
        fix->setTrack(track.get());
        track->push_back(fix);
    }
    return track;
}

}  // namespace

TEST(XCKmlRoute, TheBestClaimInFlightOrder) {
    // An equilateral 30 km triangle flown back to its start: an FAI triangle.
    const std::unique_ptr<Track> triangle = trackThrough(along({at(0, 0), at(30, 0), at(15, 25.98), at(0, 0)}, 1.0));
    const XCScore triangleScore = scoreCrossCountry(*triangle, XCRules::ffvl());
    KMLRoute route;
    ASSERT_TRUE(xcKmlRoute(*triangle, triangleScore, route));
    const XCClaim& best = *triangleScore.best();
    ASSERT_EQ(best.type.shape, XCShape::Triangle);
    EXPECT_TRUE(route.closed);
    ASSERT_EQ(route.points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(route.points[i].lat, (*triangle)[static_cast<unsigned>(best.turnpoints[i])]->lat);
        EXPECT_FLOAT_EQ(route.points[i].lon, (*triangle)[static_cast<unsigned>(best.turnpoints[i])]->lon);
    }
    EXPECT_EQ(route.name.rfind("FFVL " + best.type.name + ", ", 0), 0u) << route.name;
    EXPECT_NE(route.name.find(" points"), std::string::npos);

    // A straight 40 km glide: free distance from the first fix to the last.
    const std::unique_ptr<Track> line = trackThrough(along({at(0, 0), at(40, 0)}, 1.0));
    ASSERT_TRUE(xcKmlRoute(*line, scoreCrossCountry(*line, XCRules::xcontest()), route));
    EXPECT_FALSE(route.closed);
    ASSERT_EQ(route.points.size(), 5u);
    EXPECT_FLOAT_EQ(route.points.front().lat, line->front()->lat);
    EXPECT_FLOAT_EQ(route.points.back().lat, line->back()->lat);
    EXPECT_EQ(route.name.rfind("XContest ", 0), 0u) << route.name;

    // No claim: the route is left as it is.
    Track empty;
    route.name = "kept";
    EXPECT_FALSE(xcKmlRoute(empty, scoreCrossCountry(empty, XCRules::ffvl()), route));
    EXPECT_EQ(route.name, "kept");
}
