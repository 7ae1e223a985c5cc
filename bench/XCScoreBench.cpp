// Cross-country scoring time per flight: every IGC file of the shared samples, under the
// FFVL and the XContest rules (fixes in the counter "fixes"). The whole-process times
// beside igc-xc-score's come from scripts/compare-xc-score.sh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// One benchmark per file and rules, registered before main runs them.
const bool registered = [] {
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
