#include "Toolkit/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

template <typename T> std::string text(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// ---------------------------------------------------------------------------------------------
// Distance and course

struct GeodesicCase {
    const char* name;
    double lat1, lon1, lat2, lon2;
    double dist;    // [m] WGS84 geodesic
    double course;  // [deg] WGS84 initial azimuth, in [0, 360)
};

// Expected values from PROJ's geod (proj-bin 9.1.1):
//   geod +ellps=WGS84 -I +units=m -f %.4f   (forward azimuths < 0 shifted by 360)
// The code works on a sphere with the local ellipsoid radius, so it matches the ellipsoidal
// geodesic to within 0.7 % in distance (worst along meridians near the equator, where the
// equatorial radius overstates the meridian arc) and a few tenths of a degree in course.
const GeodesicCase kGeodesics[] = {
    {"ZurichGeneva", 47.3769, 8.5417, 46.2044, 6.1432, 224763.729, 235.4374},
    {"EquatorEast", 0, 0, 0, 1, 111319.491, 90.0},
    {"MeridianSouth", 0, 0, -10, 0, 1105854.833, 180.0},
    {"ParisNewYork", 48.8566, 2.3522, 40.7128, -74.0060, 5852935.292, 291.8261},
    {"AcrossAntimeridian", -17, 178, -18, -179, 337265.994, 109.6031},
    {"SydneySantiago", -33.8688, 151.2093, -33.4489, -70.6693, 11368984.480, 145.3345},
    {"ParallelEast", 45, 6, 45, 7, 78846.335, 89.6464},
    {"ParallelWest", 45, 7, 45, 6, 78846.335, 270.3536},
};

constexpr double kDistRelTolerance = 0.007;  // 0.7 %
constexpr double kCourseTolerance = 0.5;     // [deg]

double angleDiff(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

TEST(GTCoordinatesTest, DistanceAndCourseMatchGeodesicReference) {
    for (const auto& c : kGeodesics) {
        SCOPED_TRACE(c.name);
        GTCoordinates a(c.lat1, c.lon1), b(c.lat2, c.lon2);
        EXPECT_NEAR(a.distTo(b), c.dist, c.dist * kDistRelTolerance);
        EXPECT_LE(angleDiff(a.getCourseTo(b), c.course), kCourseTolerance);

        double dist = NaN, course = NaN, reverse = NaN;
        a.distCourseTo(b, &dist, &course, &reverse);
        // Law of cosines and haversine differ only by rounding.
        EXPECT_NEAR(dist, a.distTo(b), 1e-6 * c.dist + 1e-3);
        EXPECT_DOUBLE_EQ(course, a.getCourseTo(b));
        EXPECT_GE(course, 0.0);
        EXPECT_LT(course, 360.0);
        EXPECT_DOUBLE_EQ(reverse, course > 180.0 ? course - 180.0 : course + 180.0);
        EXPECT_DOUBLE_EQ(GTCoordinates::approxDist4d(c.lat1, c.lon1, c.lat2, c.lon2), a.distTo(b));
    }
}

TEST(GTCoordinatesTest, CardinalCoursesAndReverses) {
    double course = 0, reverse = 0;
    GTCoordinates(45, 6).distCourseTo(GTCoordinates(45, 7), nullptr, &course, &reverse);
    EXPECT_NEAR(course, 90.0, 0.5);
    EXPECT_NEAR(reverse, 270.0, 0.5);
    GTCoordinates(45, 7).distCourseTo(GTCoordinates(45, 6), nullptr, &course, &reverse);
    EXPECT_NEAR(course, 270.0, 0.5);
    EXPECT_NEAR(reverse, 90.0, 0.5);
    EXPECT_LE(angleDiff(GTCoordinates(10, 10).getCourseTo(GTCoordinates(11, 10)), 0.0), 0.01);
    EXPECT_LE(angleDiff(GTCoordinates(10, 10).getCourseTo(GTCoordinates(9, 10)), 180.0), 0.01);
}

TEST(GTCoordinatesTest, NullOutputsAreSkipped) {
    GTCoordinates a(45, 6), b(46, 7);
    double dist = -1;
    a.distCourseTo(b, &dist, nullptr, nullptr);
    EXPECT_GT(dist, 0.0);
    double reverse = -1;
    a.distCourseTo(b, nullptr, nullptr, &reverse);
    EXPECT_NEAR(reverse, a.getCourseTo(b) + 180.0, 1e-9);
    a.distCourseTo(b, nullptr, nullptr, nullptr);  // nothing to write, must not crash
}

TEST(GTCoordinatesTest, SamePositionIsZeroWhateverTheAltitudes) {
    EXPECT_EQ(GTCoordinates(45, 6, 100).distTo(GTCoordinates(45, 6, 3000)), 0.0);
    EXPECT_EQ(GTCoordinates(45, 6).distTo(GTCoordinates(45, 6, 500)), 0.0);
    double dist = -1;
    GTCoordinates(45, 6, 100).distCourseTo(GTCoordinates(45, 6, 3000), &dist, nullptr, nullptr);
    EXPECT_NEAR(dist, 0.0, 1e-3);
}

TEST(GTCoordinatesTest, MissingAltitudeCountsAsZero) {
    GTCoordinates noAlt(45, 6), zeroAlt(45, 6, 0), target(46, 7, 1234);
    EXPECT_EQ(noAlt.distTo(target), zeroAlt.distTo(target));
    EXPECT_EQ(noAlt.geo2rect().alt, zeroAlt.geo2rect().alt);
    // Only this position's altitude enlarges the radius.
    EXPECT_GT(GTCoordinates(45, 6, 5000).distTo(target), zeroAlt.distTo(target));
}

TEST(GTCoordinatesTest, EarthCentredCoordinates) {
    // Equator on the prime meridian: X is the semi-major axis.
    GTCoordinates e = GTCoordinates(0, 0, 0).geo2rect();
    EXPECT_NEAR(e.lat, 6378137.0, 1e-6);
    EXPECT_NEAR(e.lon, 0.0, 1e-6);
    EXPECT_NEAR(e.alt, 0.0, 1e-6);
    // 45N 6E 1000 m; expected from cs2cs (proj-bin 9.1.1):
    //   echo "6 45 1000" | cs2cs +proj=longlat +ellps=WGS84 +to +proj=geocent +ellps=WGS84 -f %.3f
    // The rounded pi of the geometry layer (3.14159) moves the point by a few metres.
    GTCoordinates g = GTCoordinates(45, 6, 1000).geo2rect();
    EXPECT_NEAR(g.lat, 4493546.277, 30.0);
    EXPECT_NEAR(g.lon, 472290.745, 30.0);
    EXPECT_NEAR(g.alt, 4488055.516, 30.0);
}

TEST(GTCoordinatesTest, ValidityAndAccessors) {
    GTCoordinates none;
    EXPECT_FALSE(none.posValid());
    EXPECT_FALSE(none.altValid());
    GTCoordinates c(45.5, -6.25);
    EXPECT_TRUE(c.positionValid());
    EXPECT_FALSE(c.altitudeValid());
    c.setAltitude(12);
    EXPECT_TRUE(c.altValid());
    EXPECT_EQ(c.getAlt(), 12);
    c.setLatitude(NaN);
    EXPECT_FALSE(c.posValid());
    c.setLat(1);
    c.setLon(2);
    EXPECT_EQ(c.getLatitude(), 1);
    EXPECT_EQ(c.getLongitude(), 2);
    EXPECT_EQ(&c.getPosition(), &c);
    const Positionable& p = c;
    EXPECT_EQ(p.getPosition().getLon(), 2);
}

TEST(GTCoordinatesTest, TextForm) {
    EXPECT_EQ(text(GTCoordinates(45.5, -6.25, 1234.5678)), "(45.5, -6.25, 1234.57)");
    EXPECT_EQ(text(GTCoordinates(1, 2)), "(1, 2, nan)");
}

// ---------------------------------------------------------------------------------------------
// Rectangles

TEST(GTRectangleTest, ConstructionAndReset) {
    GTRectangle r;
    EXPECT_EQ(r, GTRectangle(0, 0, 0, 0));
    EXPECT_TRUE(r.isValid());
    r.reset();
    EXPECT_FALSE(r.isValid());
    EXPECT_TRUE(std::isnan(r.getX()));
    EXPECT_TRUE(std::isnan(r.getY()));
    EXPECT_EQ(r.getWidth(), 0);
    EXPECT_EQ(r.getHeight(), 0);
    r.setOrigin(5, 46);
    r.setSize(2, 1);
    EXPECT_EQ(r, GTRectangle(5, 46, 2, 1));
    EXPECT_TRUE(r != GTRectangle(5, 46, 2, 1.5));
    GTRectangle fromCube(GTCube(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(fromCube, GTRectangle(1, 2, 4, 5));
}

struct ContainsCase {
    double px, py;
    bool inside;
};

TEST(GTRectangleTest, ContainsPointIncludesBorders) {
    const GTRectangle r(5, 46, 2, 1);  // lon 5..7, lat 45..46
    const ContainsCase cases[] = {
        {6, 45.5, true},      {5, 46, true},        {7, 45, true},      {5, 45, true},      {7, 46, true},
        {4.999, 45.5, false}, {7.001, 45.5, false}, {6, 46.001, false}, {6, 44.999, false}, {NaN, 45.5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.contains(c.px, c.py), c.inside) << c.px << " " << c.py;
    }
}

struct RectPairCase {
    const char* name;
    GTRectangle other;
    bool contains;
    bool intersects;
};

TEST(GTRectangleTest, ContainsAndIntersectsRectangles) {
    const GTRectangle r(0, 10, 10, 10);  // x 0..10, y 0..10
    const RectPairCase cases[] = {
        {"same", GTRectangle(0, 10, 10, 10), true, true},
        {"inside", GTRectangle(2, 8, 2, 2), true, true},
        {"around", GTRectangle(-5, 15, 20, 20), false, true},
        {"overlapping", GTRectangle(5, 5, 10, 10), false, true},
        {"touchingRightEdge", GTRectangle(10, 10, 5, 10), false, true},
        {"touchingBottomEdge", GTRectangle(0, 0, 10, 5), false, true},
        {"touchingCorner", GTRectangle(10, 0, 1, 1), false, true},
        {"apartEast", GTRectangle(10.5, 10, 1, 1), false, false},
        {"apartNorth", GTRectangle(0, 12, 1, 1), false, false},
        {"apartSouth", GTRectangle(0, -1, 1, 1), false, false},
        {"apartWest", GTRectangle(-3, 10, 2, 1), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.contains(c.other), c.contains);
        EXPECT_EQ(r.intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.intersects(r), c.intersects);
    }
}

TEST(GTRectangleTest, MergePointIntoEmptyRectangle) {
    GTRectangle r;
    r.reset();
    EXPECT_TRUE(r.merge(6.5, 45.5));
    EXPECT_EQ(r, GTRectangle(6.5, 45.5, 0, 0));
    EXPECT_TRUE(r.contains(6.5, 45.5));
    EXPECT_FALSE(r.merge(6.5, 45.5));
    EXPECT_TRUE(r.merge(7, 45));
    EXPECT_EQ(r, GTRectangle(6.5, 45.5, 0.5, 0.5));
    EXPECT_TRUE(r.merge(6, 46));
    EXPECT_EQ(r, GTRectangle(6, 46, 1, 1));
    EXPECT_FALSE(r.merge(6.2, 45.2));
}

TEST(GTRectangleTest, MergeRectangles) {
    GTRectangle r;
    r.reset();
    EXPECT_TRUE(r.merge(GTRectangle(5, 46, 2, 1)));
    EXPECT_EQ(r, GTRectangle(5, 46, 2, 1));
    EXPECT_FALSE(r.merge(GTRectangle(5.5, 45.5, 0.5, 0.2)));  // already inside
    EXPECT_EQ(r, GTRectangle(5, 46, 2, 1));
    EXPECT_TRUE(r.merge(GTRectangle(6, 47, 3, 3)));  // x 6..9, y 44..47
    EXPECT_EQ(r, GTRectangle(5, 47, 4, 3));
    EXPECT_TRUE(r.merge(GTRectangle(-1, 0, 1, 1)));
    EXPECT_EQ(r, GTRectangle(-1, 47, 10, 48));
}

TEST(GTRectangleTest, MergeNaNRectangleKeepsEdges) {
    GTRectangle r(5, 46, 2, 1);
    GTRectangle empty;
    empty.reset();
    EXPECT_TRUE(r.merge(empty));
    EXPECT_EQ(r, GTRectangle(5, 46, 2, 1));
    EXPECT_TRUE(r.merge(GTRectangle(NaN, NaN, NaN, NaN)));
    EXPECT_EQ(r, GTRectangle(5, 46, 2, 1));
}

TEST(GTRectangleTest, CenterAndTextForm) {
    double cx = 0, cy = 0;
    GTRectangle(5, 46, 2, 1).getCenter(cx, cy);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 45.5);
    EXPECT_EQ(text(GTRectangle(5, 46, 2, 1.5)), "GTRectangle: (5,46):2 x 1.5");
}

// ---------------------------------------------------------------------------------------------
// Boxes

TEST(GTCubeTest, DefaultIsEmptyAndAnyNaNInvalidates) {
    GTCube empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.depth, 0);
    const GTCube full(0, 10, 0, 10, 10, 10);
    EXPECT_TRUE(full.isValid());
    for (int i = 0; i < 6; ++i) {
        double v[6] = {1, 9, 1, 1, 1, 1};
        v[i] = NaN;
        GTCube c(v[0], v[1], v[2], v[3], v[4], v[5]);
        SCOPED_TRACE(i);
        EXPECT_FALSE(c.isValid());
        EXPECT_FALSE(full.contains(c));
        EXPECT_FALSE(c.contains(full));
        EXPECT_FALSE(c.contains(c));
    }
}

TEST(GTCubeTest, Contains) {
    const GTCube box(0, 10, 0, 10, 10, 10);  // x 0..10, y 0..10, z 0..10
    EXPECT_TRUE(box.contains(box));
    EXPECT_TRUE(box.contains(GTCube(1, 9, 1, 2, 2, 2)));
    EXPECT_FALSE(box.contains(GTCube(9, 9, 1, 2, 2, 2)));   // beyond east
    EXPECT_FALSE(box.contains(GTCube(1, 11, 1, 2, 2, 2)));  // beyond north
    EXPECT_FALSE(box.contains(GTCube(1, 1, 1, 2, 2, 2)));   // beyond south
    EXPECT_FALSE(box.contains(GTCube(1, 9, -1, 2, 2, 2)));  // below
    EXPECT_FALSE(box.contains(GTCube(1, 9, 9, 2, 2, 2)));   // above
}

TEST(GTCubeTest, Merge) {
    GTCube box;
    const GTCube first(5, 46, 300, 2, 1, 1000);
    EXPECT_TRUE(box.merge(first));
    EXPECT_EQ(text(box), text(first));
    EXPECT_FALSE(box.merge(GTCube(5.5, 45.5, 400, 0.5, 0.2, 100)));
    EXPECT_FALSE(box.merge(GTCube()));  // invalid argument: unchanged
    EXPECT_EQ(text(box), text(first));
    EXPECT_TRUE(box.merge(GTCube(6, 47, 100, 3, 3, 2000)));  // x 6..9, y 44..47, z 100..2100
    EXPECT_EQ(box.corner.x, 5);
    EXPECT_EQ(box.corner.y, 47);
    EXPECT_EQ(box.corner.z, 100);
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 3);
    EXPECT_EQ(box.depth, 2000);
}

TEST(GTCubeTest, TextForm) { EXPECT_EQ(text(GTCube(5, 46, 300, 2, 1, 1000)), "GTCube: (5, 46, 300):2 x 1x1000"); }

}  // namespace
