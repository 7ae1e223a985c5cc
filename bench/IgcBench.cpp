// IGC reading and writing throughput and the track statistics on generated flights of
// 100,000 and 1,000,000 fixes (bytes/s and fixes/s in the counters; heap bytes per fix
// kept by a read track in "heap/fix").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Document/SVDocument.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/IGCWriter.h"
#include "Tracks/Track.h"

namespace {

constexpr long START_TIME = 1117627200;  // 2005-06-01 12:00:00 UTC
constexpr double BASE_LAT = 45.0, BASE_LON = 6.0, BASE_ALT = 1000.0;

// A wandering, climbing and sinking flight, one fix a second (it crosses midnight
// for the long sizes).
std::unique_ptr<Track> makeTrack(long fixes) {
    auto track = std::make_unique<Track>();
    track->reserve(static_cast<std::size_t>(fixes));
    for (long i = 0; i < fixes; ++i) {
        const double a = static_cast<double>(i);
        auto* p = new TrackPoint(START_TIME + i, static_cast<float>(BASE_LAT + 0.02 * std::sin(a * 1e-3) + a * 1e-7),
                                 static_cast<float>(BASE_LON + 0.02 * std::cos(a * 1e-3) + a * 1e-7),
                                 static_cast<float>(BASE_ALT + 500 * std::sin(a * 2e-4)));
        p->setTrack(track.get());
        track->push_back(p);
    }
    track->setPilot("Bench Pilot");
    track->setType("Bench Glider");
    return track;
}

// IGC text of a generated flight, made once per size.
const std::string& igcText(long fixes) {
    static std::map<long, std::string> cache;
    auto it = cache.find(fixes);
    if (it != cache.end()) return it->second;
    const std::unique_ptr<Track> track = makeTrack(fixes);
    igc::Block b = igc::writeTrack(*track);
    std::string text(b.data, b.length);
    std::free(b.data);
    return cache[fixes] = std::move(text);
}

// Read tracks, made once per size, for the statistics.
Track& readTrack(long fixes) {
    static std::map<long, std::unique_ptr<SVDocument>> cache;
    auto& doc = cache[fixes];
    if (!doc) {
        const std::string& text = igcText(fixes);
        doc.reset(IGCFormat().getDocForData(text.data(), static_cast<unsigned>(text.size())));
    }
    return *doc->getTrack(0);
}

void report(benchmark::State& state, std::size_t bytes, long fixes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["fixes/s"] =
        benchmark::Counter(static_cast<double>(fixes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_IgcReadMemory(benchmark::State& state) {
    const std::string& text = igcText(state.range(0));
    const IGCFormat format;
    double heapPerFix = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::unique_ptr<SVDocument> doc(format.getDocForData(text.data(), static_cast<unsigned>(text.size())));
        heapPerFix = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(state.range(0));
        benchmark::DoNotOptimize(doc->getTrack(0)->size());
    }
    report(state, text.size(), state.range(0));
    state.counters["heap/fix"] = heapPerFix;
}
BENCHMARK(BM_IgcReadMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_IgcReadStream(benchmark::State& state) {
    const std::string& text = igcText(state.range(0));
    const IGCFormat format;
    for (auto _ : state) {
        std::istringstream in(text);
        std::unique_ptr<SVDocument> doc(format.openDocument(in));
        benchmark::DoNotOptimize(doc->getTrack(0)->size());
    }
    report(state, text.size(), state.range(0));
}
BENCHMARK(BM_IgcReadStream)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_IgcWrite(benchmark::State& state) {
    Track& track = readTrack(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        igc::Block b = igc::writeTrack(track);
        bytes = b.length;
        std::free(b.data);
    }
    report(state, bytes, state.range(0));
}
BENCHMARK(BM_IgcWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Each statistic over the whole flight is one pass.
template <typename F> void statistic(benchmark::State& state, F f) {
    Track& track = readTrack(state.range(0));
    const unsigned last = static_cast<unsigned>(track.size() - 1);
    for (auto _ : state) benchmark::DoNotOptimize(f(track, last));
    state.counters["fixes/s"] =
        benchmark::Counter(static_cast<double>(track.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TrackLength(benchmark::State& state) {
    statistic(state, [](Track& t, unsigned) { return t.getLength(); });
}
BENCHMARK(BM_TrackLength)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TrackClimb(benchmark::State& state) {
    statistic(state, [](Track& t, unsigned last) { return t.getAccumulatedClimb(0, last); });
}
BENCHMARK(BM_TrackClimb)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TrackDescent(benchmark::State& state) {
    statistic(state, [](Track& t, unsigned last) { return t.getAccumulatedDescent(0, last); });
}
BENCHMARK(BM_TrackDescent)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TrackAverageSpeed(benchmark::State& state) {
    statistic(state, [](Track& t, unsigned last) { return t.getAverageSpeed(0, last); });
}
BENCHMARK(BM_TrackAverageSpeed)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The box is computed on the first call only; later calls copy the cached box.
void BM_TrackBoundingBoxFirstCall(benchmark::State& state) {
    Track& source = readTrack(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Track>();
        copy->appendTrack(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy->getBoundingBox());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["fixes/s"] =
        benchmark::Counter(static_cast<double>(source.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TrackBoundingBoxFirstCall)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TrackBoundingBoxCached(benchmark::State& state) {
    Track& track = readTrack(state.range(0));
    track.getBoundingBox();
    for (auto _ : state) benchmark::DoNotOptimize(track.getBoundingBox());
}
BENCHMARK(BM_TrackBoundingBoxCached)->Arg(1000000);

}  // namespace
