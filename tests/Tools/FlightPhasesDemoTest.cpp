// The phase detector on the demo flight, whose generator knows the phases it flew: six
// thermals (turn directions both ways), the glides between them, landing turns that lose
// height, take-off and landing. Logged every second, every ten seconds, with extra GPS
// noise, and with altitudes missing.
#include "Analysis/FlightPhases.h"
#include "DemoFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using demo::DemoPhase;

namespace {

struct Logging {
    const char* what;
    int every;               // keep one fix in `every`
    double noise;            // [m] extra white noise, horizontal and vertical
    double missingAltitude;  // share of fixes without altitude (1: none has one)
    double tolerance;        // [s] on entry, exit, take-off and landing
};

std::vector<PhaseFix> logged(const Logging& l) {
    std::mt19937 rnd(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    constexpr double METRES_PER_DEGREE = 111195.0;
    std::vector<PhaseFix> fixes;
    const auto& all = demotest::flight().fixes();
    for (std::size_t i = 0; i < all.size(); i += l.every) {
        const demo::DemoFix& f = all[i];
        PhaseFix p;
        p.time = f.time;
        p.latitude = f.latitude + l.noise * noise(rnd) / METRES_PER_DEGREE;
        p.longitude = f.longitude + l.noise * noise(rnd) / (METRES_PER_DEGREE * std::cos(f.latitude * M_PI / 180));
        p.altitude = chance(rnd) < l.missingAltitude ? NAN : f.gpsAltitude + l.noise * noise(rnd);
        fixes.push_back(p);
    }
    return fixes;
}

std::vector<DemoPhase> generated(DemoPhase::Kind kind) {
    std::vector<DemoPhase> out;
    for (const DemoPhase& p : demotest::flight().phases())
        if (p.kind == kind) out.push_back(p);
    return out;
}

std::int64_t timeOf(std::size_t fix) { return demotest::flight().fixes()[fix].time; }

}  // namespace

TEST(FlightPhasesDemo, GeneratorKnowsSixThermalsBothWaysAndTheLandingTurns) {
    const std::vector<DemoPhase> thermals = generated(DemoPhase::Thermal);
    ASSERT_EQ(thermals.size(), 6u);
    int left = 0, right = 0;
    for (const DemoPhase& t : thermals) (t.turn < 0 ? left : right) += 1;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(generated(DemoPhase::LandingTurns).size(), 1u);
    // The generator's phases tile its fixes.
    const auto& phases = demotest::flight().phases();
    EXPECT_EQ(phases.front().first, 0u);
    EXPECT_EQ(phases.back().last, demotest::flight().fixes().size() - 1);
    for (std::size_t i = 1; i < phases.size(); ++i) EXPECT_EQ(phases[i].first, phases[i - 1].last + 1);
}

TEST(FlightPhasesDemo, FindsTheGeneratorsThermalsGlidesTakeOffAndLanding) {
    const std::vector<Logging> cases = {
        {"1 s", 1, 0.0, 0.0, 20},
        {"10 s", 10, 0.0, 0.0, 60},
        {"1 s, 5 m of noise", 1, 5.0, 0.0, 25},
        {"10 s, 5 m of noise", 10, 5.0, 0.0, 60},
        {"1 s, a third of the altitudes missing", 1, 0.0, 0.33, 20},
    };
    const std::vector<DemoPhase> truth = generated(DemoPhase::Thermal);
    const auto& fixes = demotest::flight().fixes();
    for (const Logging& l : cases) {
        SCOPED_TRACE(l.what);
        const std::vector<PhaseFix> log = logged(l);
        const FlightPhases found = detectFlightPhases(log);

        // The phases tile the log.
        ASSERT_FALSE(found.phases.empty());
        EXPECT_EQ(found.phases.front().first, 0u);
        EXPECT_EQ(found.phases.back().last, log.size() - 1);
        for (std::size_t i = 1; i < found.phases.size(); ++i)
            EXPECT_EQ(found.phases[i].first, found.phases[i - 1].last);

        ASSERT_TRUE(found.flew);
        const DemoPhase launch = generated(DemoPhase::Launch).front(), final = generated(DemoPhase::Final).front();
        EXPECT_NEAR(log[found.takeOff].time, timeOf(launch.first), l.tolerance);
        EXPECT_NEAR(log[found.landing].time, timeOf(final.last), l.tolerance);

        const std::vector<FlightPhase> thermals = found.thermals();
        ASSERT_EQ(thermals.size(), truth.size());
        for (std::size_t k = 0; k < truth.size(); ++k) {
            SCOPED_TRACE("thermal " + std::to_string(k + 1));
            const FlightPhase& t = thermals[k];
            EXPECT_NEAR(t.startTime, timeOf(truth[k].first), l.tolerance);
            EXPECT_NEAR(t.endTime, timeOf(truth[k].last), l.tolerance);
            EXPECT_EQ(t.turn, truth[k].turn);
            const double gain = fixes[truth[k].last].trueAltitude - fixes[truth[k].first].trueAltitude;
            EXPECT_NEAR(t.gain(), gain, 0.15 * gain + 3 * l.noise);
            EXPECT_GT(t.bestClimb, t.averageClimb);
            EXPECT_LT(t.bestClimb, 4.0);
            // The circles drift with the generator's wind: 2.2 m/s east, 0.8 m/s north.
            if (t.duration() >= 150) {
                EXPECT_NEAR(t.driftBearing, 70.0, 25.0);
                EXPECT_NEAR(t.driftSpeed, 2.34, 0.8);
            }
        }
        // The landing turns are circling, but no thermal: they lose height.
        const DemoPhase turns = generated(DemoPhase::LandingTurns).front();
        bool spiral = false;
        for (const FlightPhase& p : found.phases)
            if (p.kind == FlightPhaseKind::Circling && std::fabs(p.startTime - timeOf(turns.first)) < l.tolerance + 10)
                spiral = p.gain() < 0 && p.turn == turns.turn;
        EXPECT_TRUE(spiral);
        // Between the thermals a single glide, at a paraglider's glide ratio.
        const std::vector<FlightPhase> glides = found.glides();
        for (std::size_t k = 0; k + 1 < thermals.size(); ++k) {
            int between = 0;
            for (const FlightPhase& g : glides)
                if (g.startTime >= thermals[k].endTime && g.endTime <= thermals[k + 1].startTime) {
                    ++between;
                    EXPECT_GT(g.glideRatio, 5.0);
                    EXPECT_LT(g.glideRatio, 35.0);  // the ridge lifts the demo's glides
                    EXPECT_GT(g.averageSpeed, 7.0);
                    EXPECT_LT(g.averageSpeed, 16.0);
                }
            EXPECT_EQ(between, 1) << "after thermal " << k + 1;
        }
    }
}

TEST(FlightPhasesDemo, WithoutAltitudesCirclingIsStillFound) {
    const std::vector<PhaseFix> log = logged({"no altitude", 1, 0.0, 1.0, 20});
    const FlightPhases found = detectFlightPhases(log);
    // Six thermals and the landing turns: without altitudes a climb cannot be told from a
    // descent, so every circling counts.
    std::vector<int> turns;
    for (const FlightPhase& p : found.thermals()) {
        turns.push_back(p.turn);
        EXPECT_TRUE(std::isnan(p.gain()));
        EXPECT_TRUE(std::isnan(p.bestClimb));
    }
    std::vector<int> expected;
    for (const DemoPhase& p : demotest::flight().phases())
        if (p.kind == DemoPhase::Thermal || p.kind == DemoPhase::LandingTurns) expected.push_back(p.turn);
    EXPECT_EQ(turns, expected);
}
