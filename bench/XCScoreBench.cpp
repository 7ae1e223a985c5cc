// Cross-country scoring time per flight: every IGC file of the shared samples, under the
// FFVL and the XContest rules (fixes in the counter "fixes"), and a generated log of
// 100,000 fixes that circles and drifts, where many earlier fixes are almost equally far
// (the hard case for the searches), whole and per route type. The whole-process times
// beside igc-xc-score's come from scripts/compare-xc-score.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Analysis/XCRules.h"
#include "Analysis/XCScore.h"
#include "Document/SVDocument.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"

namespace {

void scoreFlight(benchmark::State& state, std::shared_ptr<SVDocument> doc, XCRules rules) {
    const Track& track = *doc->getTrack(0);
    for (auto _ : state) {
        XCScore score = scoreCrossCountry(track, rules);
        benchmark::DoNotOptimize(score);
    }
    state.counters["fixes"] = static_cast<double>(track.size());
}

// A fix a second circling 2 km wide and drifting, positions to the IGC's thousandth of a
// minute (as scripts/bench-vs-gpsbabel.sh generates its logs).
std::vector<XCPosition> loopingFlight(std::size_t fixes) {
    auto igc = [](double degrees) { return std::floor(degrees * 60000 + 0.5) / 60000; };
    std::vector<XCPosition> p(fixes);
    for (std::size_t i = 0; i < fixes; ++i) {
        const double t = static_cast<double>(i);
        p[i] = {igc(45 + 0.02 * std::sin(t / 1000) + t * 1e-7), igc(6 + 0.02 * std::cos(t / 1000) + t * 1e-7)};
    }
    return p;
}

void scoreLooping(benchmark::State& state, XCRules rules) {
    const std::vector<XCPosition> fixes = loopingFlight(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        XCScore score = scoreCrossCountry(fixes, rules);
        benchmark::DoNotOptimize(score);
    }
    state.counters["fixes"] = static_cast<double>(fixes.size());
}

// The rules with one route type of theirs only.
XCRules only(XCRules rules, std::size_t type) {
    rules.types = {rules.types[type]};
    rules.name += "-" + rules.types[0].code;
    return rules;
}

// One benchmark per file and rules, registered before main runs them.
const bool registered = [] {
    const XCRules ffvl = XCRules::ffvl();
    for (const XCRules& rules : {ffvl, only(ffvl, 0), only(ffvl, 1), only(ffvl, 2)})
        benchmark::RegisterBenchmark(("XCScore/looping/" + rules.name).c_str(), scoreLooping, rules)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    const std::filesystem::path folder = std::filesystem::path(SKYVELL_SHARED_DATA) / "igc";
    if (!std::filesystem::is_directory(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".igc" && ext != ".IGC") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        IGCFormat format;
        std::shared_ptr<SVDocument> doc(format.readDocument(in));
        if (!doc || doc->getTrackNumber() == 0 || doc->getTrack(0)->empty()) continue;
        for (const XCRules& rules : {XCRules::ffvl(), XCRules::xcontest()})
            benchmark::RegisterBenchmark(("XCScore/" + rules.name + "/" + entry.path().filename().string()).c_str(),
                                         scoreFlight, doc, rules)
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
