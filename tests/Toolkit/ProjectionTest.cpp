#include "Toolkit/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Proj = GTCylindricalEquidistantProjection;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ProjectionTest, DefaultCentre) {
    Proj p;
    EXPECT_EQ(p.getProjectionCenter().lat, 0.7853975);
    EXPECT_EQ(p.getProjectionCenter().lon, 0.0);
    EXPECT_EQ(p.getProjectionCenter().alt, 0.0);
    const GTPoint origin = p.project(GTCoordinates(0.7853975, 0, 0));
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);
}

TEST(ProjectionTest, ProjectUsesRoundedPiAndLocalScale) {
    Proj p(GTCoordinates(45, 6, 0));
    const GTPoint q = p.project(GTCoordinates(46, 7.5, 812));
    const double rCosLat0 = std::cos(45 * 3.14159 / 180) * 6366710.0;
    EXPECT_DOUBLE_EQ(q.x, (1.5 * 3.14159 / 180) * rCosLat0);
    EXPECT_DOUBLE_EQ(q.y, (1.0 * 3.14159 / 180) * 6366710.0);
    EXPECT_EQ(q.z, 812);
    // Roughly 111 km per degree of latitude, 78.6 km per degree of longitude at 45 degrees.
    EXPECT_NEAR(q.y, 111118.0, 5.0);
    EXPECT_NEAR(q.x / 1.5, 78573.0, 5.0);
}

struct RoundTripCase {
    double lat, lon, alt;
};

TEST(ProjectionTest, UnProjectInvertsProject) {
    const Proj projections[] = {Proj(), Proj(GTCoordinates(45.9, 6.8, 1000)), Proj(GTCoordinates(-33.9, 151.2, 0))};
    const RoundTripCase cases[] = {
        {45.5, 6.25, 1234}, {0, 0, 0}, {-33.5, 150.0, NaN}, {60, -10, -20}, {45.9, 6.8, NaN},
    };
    for (const auto& p : projections) {
        for (const auto& c : cases) {
            const GTCoordinates back = p.unProject(p.project(GTCoordinates(c.lat, c.lon, c.alt)));
            EXPECT_NEAR(back.lat, c.lat, 1e-9);
            EXPECT_NEAR(back.lon, c.lon, 1e-9);
            if (std::isnan(c.alt)) {
                EXPECT_TRUE(std::isnan(back.alt));
            } else {
                EXPECT_EQ(back.alt, c.alt);
            }
        }
    }
}

TEST(ProjectionTest, SetProjectionCenterMovesOrigin) {
    Proj p;
    GTProjection& base = p;
    base.setProjectionCenter(GTCoordinates(46, 7, 500));
    const GTPoint q = base.project(GTCoordinates(46, 7, 500));
    EXPECT_EQ(q.x, 0.0);
    EXPECT_EQ(q.y, 0.0);
    EXPECT_EQ(p.getProjectionCenter().alt, 500);
}

TEST(ProjectionTest, ProjectedAreaFromCentreCorner) {
    Proj p(GTCoordinates(46, 6, 0));
    const GTRectangle area(6, 46, 1, 0.5);  // lon 6..7, lat 45.5..46
    const GTRectangle r = p.getProjectedArea(area);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    const GTPoint se = p.project(GTCoordinates(45.5, 7, 0));
    EXPECT_DOUBLE_EQ(r.width, se.x);
    EXPECT_DOUBLE_EQ(r.height, -se.y);
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    double cx = 0, cy = 0;
    r.getCenter(cx, cy);
    const GTCoordinates centre = p.unProject(GTPoint(cx, cy, 0));
    EXPECT_NEAR(centre.lon, 6.5, 1e-9);
    EXPECT_NEAR(centre.lat, 45.75, 1e-9);
}

}  // namespace
