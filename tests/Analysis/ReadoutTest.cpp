#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Analysis/FixReadout.h"
#include "Analysis/FlightSummary.h"
#include "Analysis/ReadoutText.h"
#include "Analysis/RouteLegs.h"
#include "AnalysisTestSupport.h"
#include "Waypoint/Waypoint.h"

using analysistest::makeTrack;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
}  // namespace

TEST(ReadoutText, ZeroDivisorsMissingValuesAndDurations) {
    analysistest::Units u;
    const GTLinearUnit& kmh = u.units.getSpeedUnit();
    EXPECT_EQ(readout::quotient(1000, 100, kmh, 5), "36 km/h");
    EXPECT_EQ(readout::quotient(1000, 0, kmh, 5), "-");
    EXPECT_EQ(readout::quotient(0, 0, kmh, 5), "-");
    EXPECT_EQ(readout::quotient(NaN, 0, kmh, 5), "--");
    EXPECT_EQ(readout::quotient(1000, NaN, kmh, 5), "--");
    EXPECT_EQ(readout::ratio(1234.5, 100, 6), "12.345");
    EXPECT_EQ(readout::ratio(1234.5, -0.0, 6), "-");
    EXPECT_EQ(readout::ratio(NaN, 10, 6), "--");
    const struct {
        double seconds;
        const char* text;
    } durations[] = {{0, "0:00:00"}, {59.4, "0:00:59"}, {3725, "1:02:05"}, {-5, "-0:00:05"}, {100 * 3600, "100:00:00"},
                     {NaN, "--"},    {INF, "--"},       {1e300, "--"}};
    for (const auto& d : durations) EXPECT_EQ(readout::duration(d.seconds), d.text) << d.seconds;
}

TEST(FixReadout, ValuesTowardsTheNextFixInTheUsersUnits) {
    // 0.01 deg of latitude is about 1112 m; fix 2 shares fix 1's time, fix 3 has no altitude.
    auto t = makeTrack(
        {{0, 45.00, 6, 1000}, {10, 45.01, 6, 1030}, {10, 45.02, 6, 1040}, {20, 45.03, 6, NaN}, {30, 45.04, 6, 900}});
    analysistest::Units metric;
    FixReadout r = FixReadout::of(*t, 0, metric.units);
    EXPECT_EQ(r.altitude, "1000 m");
    EXPECT_EQ(r.verticalSpeed, "3 m/s");
    const double kmh = GTCoordinates::approxDist4d(45.00, 6, 45.01, 6) / 10 * 3.6;
    EXPECT_EQ(r.speed, formatSignificant(kmh, 3) + " km/h");
    EXPECT_EQ(r.position, "N 45.00000\u00b0 E 006.00000\u00b0");
    EXPECT_EQ(r.time, 0);
    r = FixReadout::of(*t, 1, metric.units);  // no time to the next fix
    EXPECT_EQ(r.verticalSpeed, "-");
    EXPECT_EQ(r.speed, "-");
    r = FixReadout::of(*t, 2, metric.units);  // the next fix has no altitude
    EXPECT_EQ(r.verticalSpeed, "---");
    EXPECT_NE(r.speed, "---");
    r = FixReadout::of(*t, 3, metric.units);  // no altitude of its own
    EXPECT_EQ(r.altitude, "---");
    EXPECT_EQ(r.verticalSpeed, "---");
    r = FixReadout::of(*t, 4, metric.units);  // the last fix
    EXPECT_EQ(r.verticalSpeed, "---");
    EXPECT_EQ(r.speed, "---");

    // Feet, knots and feet per minute, as a new user has them.
    analysistest::Units imperial(0, 1, 0, 3);
    r = FixReadout::of(*t, 0, imperial.units);
    EXPECT_EQ(r.altitude, "3280.8 ft");
    EXPECT_EQ(r.verticalSpeed, "591 ft/min");
}

TEST(FlightSummary, WholeFlightFiguresSkipFixesWithoutAltitude) {
    auto t = makeTrack({{100, 45, 6, 1000}, {160, 45.01, 6, NaN}, {220, 45.02, 6, 1200}, {280, 45.03, 6, 1100}});
    const FlightSummary s = FlightSummary::of(*t);
    EXPECT_EQ(s.fixes, 4u);
    EXPECT_EQ(s.start, 100);
    EXPECT_DOUBLE_EQ(s.duration, 180);
    EXPECT_NEAR(s.length, 3 * GTCoordinates::approxDist4d(45, 6, 45.01, 6), 5);
    EXPECT_DOUBLE_EQ(s.lowestAltitude, 1000);
    EXPECT_DOUBLE_EQ(s.highestAltitude, 1200);
    EXPECT_DOUBLE_EQ(s.climb, 200);
    EXPECT_DOUBLE_EQ(s.descent, 100);
    EXPECT_TRUE(s.climbSkipsFixesWithoutAltitude);
    auto one = makeTrack({{100, 45, 6, 1000}});
    EXPECT_TRUE(std::isnan(FlightSummary::of(*one).duration));
}

TEST(RouteLeg, TotalsLegsAndCourses) {
    WaypointImpl a("Start", GTCoordinates(45.0, 6.0, 0)), b("North", GTCoordinates(45.1, 6.0, 0)),
        c("Same", GTCoordinates(45.1, 6.0, 0)), d("East", GTCoordinates(45.1, 6.1, 0));
    analysistest::Units km(3);
    const std::vector<RouteLeg> rows = RouteLeg::of({&a, &b, &c, &d}, km.units);
    ASSERT_EQ(rows.size(), 4u);
    const double ab = a.getPosition().distTo(b.getPosition());
    EXPECT_EQ(rows[0].name, "Start");
    EXPECT_EQ(rows[0].total, "0 km");
    EXPECT_EQ(rows[0].legDistance, km.units.getDistanceUnit().format(ab, 5));
    EXPECT_EQ(rows[0].legCourse, "0\u00b0");
    EXPECT_EQ(rows[1].legCourse, "---\u00b0");  // no course between one place and itself
    EXPECT_EQ(rows[2].total, km.units.getDistanceUnit().format(ab, 5));
    EXPECT_EQ(rows[2].legCourse, "90\u00b0");
    EXPECT_EQ(rows[3].legDistance, "");
    EXPECT_EQ(rows[3].legCourse, "");
    EXPECT_TRUE(RouteLeg::of({}, km.units).empty());
}
