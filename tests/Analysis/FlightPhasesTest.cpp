// Phases of degenerate logs, of logs with unusable fixes, and of every shared real log.
#include "Analysis/FlightPhases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AnalysisTestSupport.h"
#include "Document/SVDocument.h"
#include "Tracks/Track.h"
#include "support/TestSupport.h"

namespace {

// Consecutive phases share their boundary fix and together cover the log.
void expectTiling(const FlightPhases& p, std::size_t fixes, const std::string& what) {
    ASSERT_FALSE(p.phases.empty()) << what;
    EXPECT_EQ(p.phases.front().first, 0u) << what;
    EXPECT_EQ(p.phases.back().last, fixes - 1) << what;
    for (std::size_t i = 0; i < p.phases.size(); ++i) {
        EXPECT_LE(p.phases[i].first, p.phases[i].last) << what;
        if (i > 0) {
            EXPECT_EQ(p.phases[i].first, p.phases[i - 1].last) << what;
        }
    }
}

// A paraglider circling at 14 deg/s over a point for `seconds` (a multiple of 180, so
// that it leaves the circle heading north), climbing `climb` m/s, then gliding north at
// 10 m/s for as long, with 60 s on the ground before and after.
std::vector<PhaseFix> circleThenGlide(int seconds, double climb) {
    std::vector<PhaseFix> fixes;
    double alt = 1000;
    std::int64_t t = 1000000;
    auto push = [&](double north, double east) {
        const XCPosition p = analysistest::at(north / 1000, east / 1000);
        fixes.push_back({t++, p.latitude, p.longitude, alt});
    };
    for (int i = 0; i < 60; ++i) push(0, 0);
    double north = 0, east = 0;
    for (int i = 0; i < seconds; ++i, alt += climb) {
        const double a = i * 14.0 * M_PI / 180;
        north = 40 * std::sin(a);
        east = 40 - 40 * std::cos(a);
        push(north, east);
    }
    for (int i = 1; i <= seconds; ++i, alt -= 1.0) push(north + 10.0 * i, east);
    for (int i = 0; i < 60; ++i) push(north + 10.0 * seconds, east);
    return fixes;
}

}  // namespace

TEST(FlightPhases, EmptyStillAndSingleFixLogs) {
    EXPECT_TRUE(detectFlightPhases(std::vector<PhaseFix>{}).phases.empty());
    const FlightPhases one = detectFlightPhases(std::vector<PhaseFix>{{100, 45.0, 6.0, 500.0}});
    expectTiling(one, 1, "one fix");
    EXPECT_FALSE(one.flew);
    std::vector<PhaseFix> standing;
    for (int i = 0; i < 600; ++i) standing.push_back({100 + i, 45.0, 6.0, 500.0});
    const FlightPhases still = detectFlightPhases(standing);
    expectTiling(still, standing.size(), "standing");
    EXPECT_FALSE(still.flew);
    EXPECT_EQ(still.phases.size(), 1u);
    EXPECT_EQ(still.phases.front().kind, FlightPhaseKind::Ground);
}

TEST(FlightPhases, ACircleClimbingThenAGlide) {
    const std::vector<PhaseFix> fixes = circleThenGlide(180, 2.0);
    const FlightPhases p = detectFlightPhases(fixes);
    expectTiling(p, fixes.size(), "circle and glide");
    ASSERT_EQ(p.thermals().size(), 1u);
    const FlightPhase t = p.thermals().front();
    EXPECT_NEAR(t.startTime, fixes[60].time, 8);
    EXPECT_NEAR(t.endTime, fixes[240].time, 8);
    EXPECT_NEAR(t.averageClimb, 2.0, 0.1);
    EXPECT_NEAR(t.bestClimb, 2.0, 0.1);
    EXPECT_EQ(t.turn, 1);  // bearing growing: clockwise, a right turn
    EXPECT_NEAR(t.driftSpeed, 0.0, 0.5);
    ASSERT_FALSE(p.glides().empty());
    const FlightPhase g = p.glides().back();
    EXPECT_NEAR(g.glideRatio, 10.0, 1.0);
    EXPECT_NEAR(g.averageSpeed, 10.0, 0.5);
}

TEST(FlightPhases, UnusableFixesAreSkippedButCovered) {
    std::vector<PhaseFix> fixes = circleThenGlide(180, 2.0);
    // A fix without position, one from the past, one repeated: skipped, still covered.
    fixes.insert(fixes.begin() + 100, PhaseFix{fixes[99].time, NAN, 6.0, 0.0});
    fixes.insert(fixes.begin() + 150, PhaseFix{fixes[10].time, 45.0, 6.0, 0.0});
    fixes.insert(fixes.begin() + 200, fixes[199]);
    const FlightPhases p = detectFlightPhases(fixes);
    expectTiling(p, fixes.size(), "unusable fixes");
    EXPECT_EQ(p.thermals().size(), 1u);
    // Altitudes all the same (a logger that writes zeros) say nothing.
    for (PhaseFix& f : fixes) f.altitude = 0;
    const FlightPhases flat = detectFlightPhases(fixes);
    ASSERT_EQ(flat.thermals().size(), 1u);
    EXPECT_TRUE(std::isnan(flat.thermals().front().gain()));
}

TEST(FlightPhases, MissingAltitudesAreFilledLinearlyInTime) {
    // The climb is linear in time and the ground flat, so a log that keeps only the ends
    // of the circle, the glide and the first fix back on the ground gives the same phases
    // as the whole log.
    const std::vector<PhaseFix> whole = circleThenGlide(180, 2.0);
    std::vector<PhaseFix> holed = whole;
    for (std::size_t i = 0; i < holed.size(); ++i) {
        const bool keep = i == 60 || i == 239 || (i >= 240 && i <= 420);
        if (!keep) holed[i].altitude = NAN;
    }
    const FlightPhases a = detectFlightPhases(whole), b = detectFlightPhases(holed);
    ASSERT_EQ(a.phases.size(), b.phases.size());
    for (std::size_t i = 0; i < a.phases.size(); ++i) {
        const FlightPhase &x = a.phases[i], &y = b.phases[i];
        EXPECT_EQ(x.kind, y.kind) << i;
        EXPECT_EQ(x.first, y.first) << i;
        EXPECT_EQ(x.last, y.last) << i;
        EXPECT_NEAR(x.startAltitude, y.startAltitude, 1e-9) << i;
        EXPECT_NEAR(x.endAltitude, y.endAltitude, 1e-9) << i;
    }
    ASSERT_EQ(b.thermals().size(), 1u);
    EXPECT_NEAR(b.thermals().front().averageClimb, a.thermals().front().averageClimb, 1e-9);
    EXPECT_NEAR(b.thermals().front().bestClimb, a.thermals().front().bestClimb, 1e-9);
}

TEST(FlightPhases, RealLogsGivePlausiblePhases) {
    const std::filesystem::path folder = testsupport::sharedData("igc");
    SKIP_IF_MISSING(folder);
    int flights = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".igc" && ext != ".IGC") continue;
        const std::unique_ptr<SVDocument> doc = analysistest::readIgc(entry.path());
        if (!doc || doc->getTrackNumber() == 0) continue;
        const Track& track = *doc->getTrack(0);
        const std::string name = entry.path().filename().string();
        const FlightPhases p = detectFlightPhases(track);
        if (track.empty()) continue;
        expectTiling(p, track.size(), name);
        flights += p.flew;
        if (p.flew) {
            EXPECT_LE(p.takeOff, p.landing) << name;
        }
        for (const FlightPhase& phase : p.phases) {
            if (phase.kind == FlightPhaseKind::Circling) {
                EXPECT_GE(phase.duration(), 20) << name;
            }
            if (phase.kind == FlightPhaseKind::Ground) continue;
            EXPECT_GE(phase.distance, 0) << name;
            if (phase.isThermal() && std::isfinite(phase.gain())) {
                EXPECT_GT(phase.gain(), 0) << name;
                EXPECT_GE(phase.bestClimb, phase.averageClimb - 1e-9) << name;
            }
        }
    }
    EXPECT_GE(flights, 15);
}
