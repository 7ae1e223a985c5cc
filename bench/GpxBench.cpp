// GPX reading and writing throughput on generated tracks of 100,000 and
// 1,000,000 fixes (bytes/s and fixes/s in the counters), and the time the reader
// takes to refuse generated hostile documents.
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXOutput.h"
#include "Tracks/GPXReader.h"
#include "Tracks/GPXStreamWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr long START_TIME = 1117627200;  // 2005-06-01T12:00:00Z
constexpr double BASE_LAT = 45.0, BASE_LON = 6.0, BASE_ALT = 1000.0;

std::unique_ptr<Track> makeTrack(long fixes) {
    auto track = std::make_unique<Track>();
    track->reserve(static_cast<std::size_t>(fixes));
    for (long i = 0; i < fixes; ++i) {
        auto* p = new TrackPoint(START_TIME + i, static_cast<float>(BASE_LAT + 1e-5 * std::sin(i * 1e-3) + i * 1e-6),
                                 static_cast<float>(BASE_LON + 1e-5 * std::cos(i * 1e-3) + i * 1e-6),
                                 static_cast<float>(BASE_ALT + 500 * std::sin(i * 2e-4)));
        p->setTrack(track.get());
        track->push_back(p);
    }
    return track;
}

void writeTrack(const Track& track, GPXOutput& out) {
    GPXStreamWriter w(out);
    w.beginDocument("Skyvell bench");
    w.beginTrack("bench", "Pilot", "Glider", "ID");
    for (const TrackPoint* p : track) w.trackPoint(p->lat, p->lon, p->altValid ? p->alt : NAN, p->getTime());
    w.endTrack();
    w.endDocument();
}

// GPX text of a track, generated once per size.
const std::string& gpxText(long fixes) {
    static std::map<long, std::string> cache;
    auto it = cache.find(fixes);
    if (it != cache.end()) return it->second;
    std::ostringstream text;
    GPXStreamOutput out(text);
    writeTrack(*makeTrack(fixes), out);
    return cache[fixes] = text.str();
}

// Files written for the file benchmarks, removed when the program ends.
struct BenchFiles {
    std::map<long, std::string> paths;
    ~BenchFiles() {
        for (const auto& entry : paths) std::remove(entry.second.c_str());
    }
};

std::string gpxFile(long fixes) {
    static BenchFiles files;
    auto it = files.paths.find(fixes);
    if (it != files.paths.end()) return it->second;
    const std::string path = "/tmp/skyvell-gpxbench-" + std::to_string(fixes) + ".gpx";
    std::ofstream out(path, std::ios::binary);
    out << gpxText(fixes);
    return files.paths[fixes] = path;
}

void report(benchmark::State& state, std::size_t bytes, long fixes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["fixes/s"] =
        benchmark::Counter(static_cast<double>(fixes), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GpxReadMemory(benchmark::State& state) {
    const std::string& text = gpxText(state.range(0));
    for (auto _ : state) {
        GPXContent c = GPXReader::read(text.data(), text.size());
        benchmark::DoNotOptimize(c.tracks.front()->size());
    }
    report(state, text.size(), state.range(0));
}

void BM_GpxReadFile(benchmark::State& state) {
    const std::string path = gpxFile(state.range(0));
    const std::size_t bytes = gpxText(state.range(0)).size();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        GPXContent c = GPXReader::read(in, path);
        benchmark::DoNotOptimize(c.tracks.front()->size());
    }
    report(state, bytes, state.range(0));
}

void BM_GpxWriteMemory(benchmark::State& state) {
    auto track = makeTrack(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        GPXMemoryOutput out;
        writeTrack(*track, out);
        bytes = out.size();
        std::free(out.release());
    }
    report(state, bytes, state.range(0));
}

void BM_GpxToGpxFile(benchmark::State& state) {
    const std::string path = gpxFile(state.range(0));
    const std::size_t bytes = gpxText(state.range(0)).size();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        GPXContent c = GPXReader::read(in, path);
        std::ofstream file("/tmp/skyvell-gpxbench-out.gpx", std::ios::binary);
        GPXStreamOutput out(file);
        writeTrack(*c.tracks.front(), out);
    }
    std::remove("/tmp/skyvell-gpxbench-out.gpx");
    report(state, bytes, state.range(0));
}

// Hostile documents: an entity of 100 kB expanded 9,999 times into one name
// (about 1 GB of text), a million attributes on one element, and the slowest
// start tag the parser's memory budget lets through (thousands of namespace
// declarations, each used by an attribute).
std::string hostileDocument(long kind) {
    const std::string root = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"bench\">";
    std::string text = "<?xml version=\"1.0\"?>\n";
    if (kind == 0) {
        text += "<!DOCTYPE gpx [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>" + root +
                "<wpt lat=\"1\" lon=\"2\"><name>";
        for (int i = 0; i < 9999; ++i) text += "&big;";
        return text + "</name></wpt></gpx>";
    }
    text += root + "<wpt";
    if (kind == 1) {
        for (int i = 0; i < 1000000; ++i) text += " a" + std::to_string(i) + "=\"\"";
    } else {
        for (int i = 0; i < 7000; ++i) text += " xmlns:p" + std::to_string(i) + "=\"u" + std::to_string(i) + "\"";
        for (int i = 0; i < 7000; ++i) text += " p" + std::to_string(i) + ":a=\"\"";
    }
    return text + "/></gpx>";
}

void BM_GpxRefuseHostile(benchmark::State& state) {
    const std::string text = hostileDocument(state.range(0));
    std::streambuf* errors = std::cerr.rdbuf(nullptr);  // the refusals' messages
    for (auto _ : state) {
        try {
            GPXReader::read(text.data(), text.size());
            state.SkipWithError("a hostile document was read");
        } catch (const BadDataException&) {
        }
    }
    std::cerr.rdbuf(errors);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_GpxRefuseHostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpxReadMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpxReadFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpxWriteMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpxToGpxFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
