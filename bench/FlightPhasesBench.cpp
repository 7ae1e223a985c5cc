// Phase detection over a generated flight of 100,000 fixes (one a second, about 28 hours
// of thermals and glides with GPS noise); the target is under 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Analysis/FlightPhases.h"

namespace {

constexpr double METRES_PER_DEGREE = 111195.0;

// Two minutes circling at 14 deg/s, climbing 2 m/s and drifting east, then three minutes
// gliding north at 10 m/s losing 1 m/s, over and over.
std::vector<PhaseFix> makeFlight(std::size_t count) {
    std::mt19937 rnd(1);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<PhaseFix> fixes;
    fixes.reserve(count);
    double north = 0, east = 0, alt = 1500, heading = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool circling = i % 300 < 120;
        if (circling) {
            heading += 14.0 * M_PI / 180;
            east += 2.0;
            alt += 2.0;
        } else {
            heading = 0;
            alt -= 1.0;
        }
        north += 9.4 * std::cos(heading);
        east += 9.4 * std::sin(heading);
        const double lat = 45.0 + (north + noise(rnd)) / METRES_PER_DEGREE;
        const double lon = 6.0 + (east + noise(rnd)) / (METRES_PER_DEGREE * std::cos(lat * M_PI / 180));
        fixes.push_back({static_cast<std::int64_t>(1783852800 + i), lat, lon, alt + noise(rnd)});
    }
    return fixes;
}

void detect(benchmark::State& state) {
    const std::vector<PhaseFix> fixes = makeFlight(static_cast<std::size_t>(state.range(0)));
    std::size_t thermals = 0;
    for (auto _ : state) {
        FlightPhases phases = detectFlightPhases(fixes);
        thermals = phases.thermals().size();
        benchmark::DoNotOptimize(phases);
    }
    state.counters["thermals"] = static_cast<double>(thermals);
    state.counters["fixes/s"] =
        benchmark::Counter(static_cast<double>(fixes.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(detect)->Arg(100000)->Unit(benchmark::kMillisecond);
