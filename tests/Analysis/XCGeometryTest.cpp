// The optimiser's distances, its range tree and its track thinning, checked against
// GeographicLib's geodesics and against brute force.
#include "Analysis/XCGeometry.h"
#include "Analysis/XCRangeTree.h"
#include "Analysis/XCRounding.h"
#include "Analysis/XCSimplify.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

std::vector<XCVec> randomWalk(std::mt19937& rnd, std::size_t n, double lat, double lon, double stepDeg) {
    std::normal_distribution<double> step(0.0, stepDeg);
    std::vector<XCVec> points;
    for (std::size_t i = 0; i < n; ++i) {
        points.push_back(xcgeo::surfacePoint(lat, lon));
        lat += step(rnd);
        lon += step(rnd);
    }
    return points;
}

}  // namespace

TEST(XCGeometry, ChordArcsAgreeWithTheGeodesicTo15Millionths) {
    // Legs of scoring flights: a few hundred metres to 1000 km, equator to high latitudes.
    std::mt19937 rnd(3);
    std::uniform_real_distribution<double> lat(-70, 70), lon(-180, 180), azimuth(0, 360), length(200, 1e6);
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    for (int k = 0; k < 2000; ++k) {
        const double lat1 = lat(rnd), lon1 = lon(rnd), s = length(rnd);
        double lat2, lon2;
        wgs84.Direct(lat1, lon1, azimuth(rnd), s, lat2, lon2);
        const double d = xcgeo::distance(xcgeo::surfacePoint(lat1, lon1), xcgeo::surfacePoint(lat2, lon2));
        EXPECT_NEAR(d / s, 1.0, 1.5e-5) << lat1 << "," << lon1 << " -> " << lat2 << "," << lon2 << " " << s << " m";
    }
}

TEST(XCGeometry, NeighbouringFloatsAreNextafters) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (float f : {0.0f, -0.0f, tiny, -tiny, 1e-30f, -1e-30f, 1.0f, -1.0f, 6.4e6f, -6.4e6f}) {
        EXPECT_EQ(xcgeo::floatBelow(f), std::nextafter(f, -INFINITY)) << f;
        EXPECT_EQ(xcgeo::floatAbove(f), std::nextafter(f, INFINITY)) << f;
    }
}

TEST(XCRounding, PointsRoundAsTheLibraryDoes) {
    for (double v : {0.0, 0.005, -0.005, 0.015, 1.2345, 17.395, -17.395, 605.525, 0.0049999999999999, 1e13, 1e20})
        EXPECT_EQ(xcround::points(v), std::round(v * 100.0) / 100.0) << v;
    EXPECT_TRUE(std::isnan(xcround::points(NAN)));
}

TEST(XCRangeTree, FarthestAndClosestPairAreExact) {
    std::mt19937 rnd(11);
    for (std::size_t n : {1u, 2u, 7u, 300u}) {
        const std::vector<XCVec> points = randomWalk(rnd, n, 46.0, 7.0, 0.01);
        const XCRangeTree tree(points);
        std::uniform_int_distribution<std::size_t> index(0, n - 1);
        for (int k = 0; k < 200; ++k) {
            std::size_t a = index(rnd), b = index(rnd);
            if (a > b) std::swap(a, b);
            const XCVec p = points[index(rnd)];
            double far = -1;
            for (std::size_t i = a; i <= b; ++i) far = std::max(far, xcgeo::distance(p, points[i]));
            EXPECT_DOUBLE_EQ(tree.farthest(p, a, b, index(rnd)).distance, far) << n << " [" << a << "," << b << "]";
            if (a == b) continue;
            double close = INFINITY;
            for (std::size_t i = 0; i <= a; ++i)
                for (std::size_t j = b; j < n; ++j) close = std::min(close, xcgeo::distance(points[i], points[j]));
            const XCRangeTree::Pair pair = tree.closestPair(a, b);
            EXPECT_DOUBLE_EQ(pair.distance, close) << n << " " << a << " " << b;
            EXPECT_LE(pair.start, a);
            EXPECT_GE(pair.finish, b);
            // Up to a limit: the same pair at or past it, none short of it.
            const XCRangeTree::Pair atLimit = tree.closestPair(a, b, 0, close);
            EXPECT_EQ(atLimit.distance, pair.distance);
            EXPECT_EQ(atLimit.start, pair.start);
            EXPECT_EQ(atLimit.finish, pair.finish);
            EXPECT_TRUE(std::isinf(tree.closestPair(a, b, 0, close * 0.999 - 0.01).distance));
        }
    }
}

TEST(XCSimplify, DropsStraightRunsButKeepsTurnsAndReversals) {
    // Fixes every 100 m along a meridian: north 2 km, back south 1 km, north again 2 km.
    auto along = [](std::initializer_list<double> kmNorth) {
        std::vector<XCVec> points;
        double at = 0;
        for (double leg : kmNorth) {
            const int steps = static_cast<int>(std::lround(std::fabs(leg) * 10));
            for (int s = 0; s < steps; ++s) {
                at += (leg > 0 ? 0.1 : -0.1);
                points.push_back(xcgeo::surfacePoint(45.0 + at / 111.13, 6.0));
            }
        }
        return points;
    };
    const std::vector<XCVec> straight = along({5.0});
    EXPECT_EQ(simplifyTrack(straight, 1.0), (std::vector<std::size_t>{0, straight.size() - 1}));

    // Going back along the same line leaves the chord no wider, but the way is longer: the
    // turning fixes stay, so that a route out and back keeps its length.
    const std::vector<XCVec> reversing = along({2.0, -1.0, 2.0});
    const std::vector<std::size_t> kept = simplifyTrack(reversing, 1.0);
    double kept3 = 0, all3 = 0;
    for (std::size_t i = 1; i < kept.size(); ++i) kept3 += xcgeo::distance(reversing[kept[i - 1]], reversing[kept[i]]);
    for (std::size_t i = 1; i < reversing.size(); ++i) all3 += xcgeo::distance(reversing[i - 1], reversing[i]);
    EXPECT_NEAR(kept3, all3, 2.0 * kept.size());
    EXPECT_LT(kept.size(), reversing.size() / 4);

    // A zigzag wider than the tolerance keeps every corner.
    std::vector<XCVec> zigzag;
    for (int i = 0; i < 20; ++i) zigzag.push_back(xcgeo::surfacePoint(45.0 + i * 0.001, 6.0 + (i % 2) * 0.001));
    EXPECT_EQ(simplifyTrack(zigzag, 1.0).size(), zigzag.size());
    EXPECT_TRUE(simplifyTrack({}, 1.0).empty());
}
