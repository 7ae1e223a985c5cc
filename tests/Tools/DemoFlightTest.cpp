#include "DemoFlight.h"
#include "DemoFixture.h"
#include "DemoTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using demo::DemoFix;
using demo::DemoFlight;
using demo::DemoTerrain;

namespace {

using demotest::flight;
using demotest::terrain;

double distance(const DemoFix& a, const DemoFix& b) {
    double ax, ay, bx, by;
    terrain().toLocal(a.latitude, a.longitude, ax, ay);
    terrain().toLocal(b.latitude, b.longitude, bx, by);
    return std::hypot(bx - ax, by - ay);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

// Airborne fixes span from the first to the last fix flagged in the air.
std::pair<std::size_t, std::size_t> airborneRange() {
    const auto& f = flight().fixes();
    std::size_t first = 0, last = 0;
    while (first < f.size() && !f[first].airborne) ++first;
    for (std::size_t i = first; i < f.size(); ++i)
        if (f[i].airborne) last = i;
    return {first, last};
}

}  // namespace

TEST(DemoFlight, SameSeedSameFlight) {
    const DemoFlight again(terrain());
    ASSERT_EQ(again.fixes().size(), flight().fixes().size());
    for (std::size_t i = 0; i < again.fixes().size(); i += 97) {
        EXPECT_EQ(again.fixes()[i].latitude, flight().fixes()[i].latitude);
        EXPECT_EQ(again.fixes()[i].gpsAltitude, flight().fixes()[i].gpsAltitude);
    }
}

TEST(DemoFlight, AnHourAndMoreOfOneSecondFixes) {
    const auto& f = flight().fixes();
    ASSERT_GT(f.size(), 100u);
    for (std::size_t i = 1; i < f.size(); ++i) ASSERT_EQ(f[i].time - f[i - 1].time, 1) << i;
    const auto [first, last] = airborneRange();
    EXPECT_GE(f[last].time - f[first].time, 60 * 60);
    EXPECT_LE(f[last].time - f[first].time, 3 * 60 * 60);
    // Standing on the take-off before, packing up after.
    EXPECT_GE(first, 60u);
    EXPECT_GE(f.size() - last, 60u);
}

TEST(DemoFlight, NeverBelowTheGroundWhileFlying) {
    const auto& f = flight().fixes();
    const auto [first, last] = airborneRange();
    constexpr int LAUNCH_AND_FLARE_S = 60;
    for (std::size_t i = first; i <= last; ++i) {
        const double ground = terrain().heightAtGeo(f[i].latitude, f[i].longitude);
        ASSERT_GE(f[i].trueAltitude, ground - 3.0) << "fix " << i;
        if (i > first + LAUNCH_AND_FLARE_S && i + 3 * LAUNCH_AND_FLARE_S < last) {
            ASSERT_GE(f[i].trueAltitude - ground, 40.0) << "fix " << i;
            // Against the elevation files too, which smooth the peaks between their samples.
            ASSERT_GE(f[i].gpsAltitude - terrain().gridHeightAtGeo(f[i].latitude, f[i].longitude), 25.0) << "fix " << i;
        }
    }
    for (std::size_t i : {std::size_t{0}, first - 1, last + 1, f.size() - 1})
        EXPECT_NEAR(f[i].gpsAltitude, terrain().heightAtGeo(f[i].latitude, f[i].longitude), 15.0) << i;
}

TEST(DemoFlight, TakesOffOnASlopeAndLandsOnTheValleyFloor) {
    const auto& f = flight().fixes();
    const auto [first, last] = airborneRange();
    double x, y;
    terrain().toLocal(f[0].latitude, f[0].longitude, x, y);
    const double slope = std::hypot(terrain().heightAt(x + 50, y) - terrain().heightAt(x - 50, y),
                                    terrain().heightAt(x, y + 50) - terrain().heightAt(x, y - 50)) /
                         100.0;
    EXPECT_GT(slope, 0.25);
    EXPECT_GT(f[0].gpsAltitude, terrain().valleyFloor(x) + 500.0);

    terrain().toLocal(f[last + 1].latitude, f[last + 1].longitude, x, y);
    EXPECT_NEAR(terrain().heightAt(x, y), terrain().valleyFloor(x), 20.0);
    EXPECT_LT(std::fabs(y - terrain().valleyAxisY(x)), DemoTerrain::FLOOR_HALF_WIDTH_M);
}

TEST(DemoFlight, SpeedsClimbsAndSinkOfAParaglider) {
    const auto& f = flight().fixes();
    const auto [first, last] = airborneRange();
    constexpr std::size_t WINDOW = 10;
    std::vector<double> glideSpeeds, glideSinks, climbs, speeds;
    for (std::size_t i = first + 30; i + WINDOW < last - 60; i += WINDOW) {
        const double v = distance(f[i], f[i + WINDOW]) / WINDOW;
        const double vz = (f[i + WINDOW].trueAltitude - f[i].trueAltitude) / WINDOW;
        speeds.push_back(v);
        if (vz > 0.3) {
            climbs.push_back(vz);
        } else if (v > 6.0) {
            glideSpeeds.push_back(v);
            glideSinks.push_back(-vz);
        }
    }
    ASSERT_FALSE(climbs.empty());
    ASSERT_FALSE(glideSpeeds.empty());
    EXPECT_LE(*std::max_element(speeds.begin(), speeds.end()), 17.0);
    EXPECT_GE(median(glideSpeeds), 8.0);
    EXPECT_LE(median(glideSpeeds), 14.0);
    EXPECT_GE(median(glideSinks), 0.8);
    EXPECT_LE(median(glideSinks), 1.5);
    EXPECT_GE(median(climbs), 1.0);
    EXPECT_LE(median(climbs), 3.0);
    // A good part of the flight is spent climbing in thermals.
    EXPECT_GT(climbs.size() * 4, speeds.size());
}

TEST(DemoFlight, CirclesInThermals) {
    const auto& f = flight().fixes();
    const auto [first, last] = airborneRange();
    // Accumulated heading change: many full circles, both ways.
    double left = 0, right = 0;
    for (std::size_t i = first + 2; i <= last; i += 2) {
        double ax, ay, bx, by, cx, cy;
        terrain().toLocal(f[i - 2].latitude, f[i - 2].longitude, ax, ay);
        terrain().toLocal(f[i - 1].latitude, f[i - 1].longitude, bx, by);
        terrain().toLocal(f[i].latitude, f[i].longitude, cx, cy);
        double turn = std::atan2(cy - by, cx - bx) - std::atan2(by - ay, bx - ax);
        while (turn > M_PI) turn -= 2 * M_PI;
        while (turn < -M_PI) turn += 2 * M_PI;
        (turn > 0 ? left : right) += std::fabs(turn);
    }
    EXPECT_GT(left / (2 * M_PI), 20.0);
    EXPECT_GT(right / (2 * M_PI), 20.0);
}

TEST(DemoFlight, PressureAltitudeFollowsTheGpsOnAWarmHighPressureDay) {
    for (const DemoFix& fix : flight().fixes()) {
        const double diff = fix.gpsAltitude - fix.pressureAltitude;
        ASSERT_GT(diff, 20.0);
        ASSERT_LT(diff, 150.0);
    }
}

TEST(DemoFlight, WaypointsMarkTakeOffTurnpointsAndLanding) {
    const auto& w = flight().waypoints();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w.front().name, "Take-off");
    EXPECT_EQ(w.back().name, "Landing");
    const auto& f = flight().fixes();
    const auto [first, last] = airborneRange();
    DemoFix to, lz;
    to.latitude = w.front().latitude;
    to.longitude = w.front().longitude;
    lz.latitude = w.back().latitude;
    lz.longitude = w.back().longitude;
    EXPECT_LT(distance(to, f[first]), 60.0);
    EXPECT_LT(distance(lz, f[last]), 40.0);
    for (const auto& p : w) {
        EXPECT_FALSE(p.symbol.empty());
        EXPECT_NEAR(p.altitude, terrain().heightAtGeo(p.latitude, p.longitude), 1.0);
    }
}
