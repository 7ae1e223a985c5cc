// Terrain of a 100 km flight fetched from a loopback source and found again in the cache;
// for a range-read GeoTIFF source, the bytes that travel against the bytes of the area.
#include "Fetch/LoopbackServer.h"
#include "Fetch/SrtmSamples.h"
#include "Fetch/TerrainCache.h"
#include "Fetch/TerrainFetcher.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A flight about 100 km long from west to east across two tiles of the eastern Pyrenees.
const GeoBox FLIGHT_AREA = GeoBox{1.4, 42.15, 2.6, 42.45}.withMargin(2.0);

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "skyvell-fetch-bench-XXXXXX").string();
        path = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    std::string path;
};

// A loopback source with every tile the area needs, as .hgt.gz or as cloud-optimized GeoTIFFs.
struct Source {
    explicit Source(bool cog) {
        for (const TileKey& tile : tilesCovering(FLIGHT_AREA)) {
            std::string body =
                cog ? srtmsamples::cogTile(tile.lat, tile.lon, 3600)
                    : srtmsamples::gzip(srtmsamples::hgtTile(100 + tile.lon, srtmsamples::SIDE_1_ARC_SECOND));
            tileBytes += body.size();
            server.serve("/" + tile.name() + (cog ? ".tif" : ".hgt.gz"), body);
        }
        request.source = TerrainSource::fromText(server.url(cog ? "/{tile}.tif" : "/{tile}.hgt.gz"));
        request.area = FLIGHT_AREA;
        request.demsFolder = folder.path;
    }
    LoopbackServer server;
    TempFolder folder;
    TerrainRequest request;
    std::uint64_t tileBytes = 0;
};

void clearCache(const std::string& dems) {
    std::error_code error;
    fs::remove_all(fs::path(dems) / "Fetched", error);
}

void BM_FlightTerrainFromLoopback(benchmark::State& state) {
    Source source(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        clearCache(source.folder.path);
        source.server.resetCounts();
        state.ResumeTiming();
        const TerrainReport report = fetchTerrain(source.request);
        if (!report.complete())
            state.SkipWithError(report.messages.empty() ? "incomplete" : report.messages[0].c_str());
    }
    state.counters["tiles"] = static_cast<double>(tilesCovering(FLIGHT_AREA).size());
    state.counters["bytes_fetched"] = static_cast<double>(source.server.bytesSent());
    state.counters["bytes_of_tiles"] = static_cast<double>(source.tileBytes);
}
BENCHMARK(BM_FlightTerrainFromLoopback)->Arg(0)->Arg(1)->ArgName("cog")->Unit(benchmark::kMillisecond);

void BM_FlightTerrainFromCache(benchmark::State& state) {
    Source source(state.range(0) != 0);
    fetchTerrain(source.request);
    source.server.stop();
    for (auto _ : state) {
        const TerrainReport report = fetchTerrain(source.request);
        if (report.fromCache != report.tiles) state.SkipWithError("not served by the cache");
    }
}
BENCHMARK(BM_FlightTerrainFromCache)->Arg(0)->Arg(1)->ArgName("cog")->Unit(benchmark::kMillisecond);

// The bytes a range-read source sends for the flight's area, against the bytes of the area's
// heights (16 bits a sample at the source's spacing) and of its whole tiles.
void BM_CogBytesAgainstArea(benchmark::State& state) {
    Source source(true);
    const double spacing = 1.0 / 3600;
    const double areaSamples =
        (FLIGHT_AREA.east - FLIGHT_AREA.west) / spacing * ((FLIGHT_AREA.north - FLIGHT_AREA.south) / spacing);
    for (auto _ : state) {
        state.PauseTiming();
        clearCache(source.folder.path);
        source.server.resetCounts();
        state.ResumeTiming();
        fetchTerrain(source.request);
    }
    state.counters["bytes_fetched"] = static_cast<double>(source.server.bytesSent());
    state.counters["bytes_of_area"] = areaSamples * 2;
    state.counters["bytes_of_tiles"] = static_cast<double>(source.tileBytes);
    state.counters["fetched_per_area"] = static_cast<double>(source.server.bytesSent()) / (areaSamples * 2);
}
BENCHMARK(BM_CogBytesAgainstArea)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
