// DEM sampling and block loading, beside GDAL on the same SRTM tile (N42E001, 3 arc-seconds,
// 1201 x 1201 samples, written in the catalogue's header dialect by the converter beside the shared tiles).
//
// - BicubicGetElevation: Elevation::getElevation in bicubic mode over a 1001 x 1001 grid of
//   points covering a 0.5 x 0.5 degree area (a terrain at mesh resolution 1000); the
//   "allocations" counter counts operator new calls inside the timed loop.
// - BicubicGrid: Elevation::getElevations of the same 1001 x 1001 points as one grid (what the
//   terrain asks for), which works out each column's and each row's weights once.
// - GdalCubicResample: GDAL's RasterIO of the same window resampled to 1001 x 1001 with
//   GRIORA_Cubic.
// - LoadArea: Elevation::loadArea of that 0.5 x 0.5 degree area; "bytes_read" is what the
//   process read from files per load (/proc/self/io), "block_bytes" the block's size.
// - OpenTile/0..2: a catalogue scan of a folder holding the one tile, then the whole tile
//   loaded, from the header pair (0), the raw SRTM tile through GDAL (1) and the zipped
//   tile as downloaded through GDAL (2).
#include "Elevation/DemBuffer.h"
#include "Elevation/Elevation.h"
#include "SVClasses/GdalSetup.h"
#include "support/SampleDems.h"

#include <benchmark/benchmark.h>
#include <gdal_priv.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<long> allocations{0};

// The area sampled and loaded: 0.5 x 0.5 degree over the Pyrenees.
constexpr double WEST = 1.2;
constexpr double NORTH = 42.6;
constexpr double SIZE = 0.5;
constexpr int POINTS = 1001;

// The tile pair, written once into a temporary folder removed at exit.
struct DemFolder {
    std::filesystem::path dir;
    bool ok = false;
    DemFolder() {
        char pattern[] = "/tmp/skyvell-bench-dem-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        ok = testsupport::makeSampleDemPairs(dir) && std::filesystem::exists(dir / "N42E001.dem");
        if (ok) {
            Elevation::shared().scanDir(dir.string());
            GdalSetup::registerDrivers();
        }
    }
    ~DemFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

DemFolder& demFolder() {
    static DemFolder folder;
    return folder;
}

long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

void BM_BicubicGetElevation(benchmark::State& state) {
    if (!demFolder().ok) {
        state.SkipWithError("could not write the DEM pair (python3 and dem/ needed)");
        return;
    }
    Elevation& elevation = Elevation::shared();
    elevation.clearBuffers();
    if (!elevation.loadArea(GTRectangle(WEST, NORTH, SIZE, SIZE))) {
        state.SkipWithError("area not covered");
        return;
    }
    elevation.setInterpolation(Elevation::Bicubic);
    const double step = SIZE / (POINTS - 1);
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        double sum = 0.0;
        for (int j = 0; j < POINTS; ++j) {
            const double lat = NORTH - j * step;
            for (int i = 0; i < POINTS; ++i) sum += elevation.getElevation(lat, WEST + i * step);
        }
        benchmark::DoNotOptimize(sum);
        allocated += allocations.load() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocated) / state.iterations();
    state.counters["points"] =
        benchmark::Counter(static_cast<double>(POINTS) * POINTS * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BicubicGetElevation)->Unit(benchmark::kMillisecond);

void BM_BicubicGrid(benchmark::State& state) {
    if (!demFolder().ok) {
        state.SkipWithError("could not write the DEM pair (python3 and dem/ needed)");
        return;
    }
    Elevation& elevation = Elevation::shared();
    elevation.clearBuffers();
    if (!elevation.loadArea(GTRectangle(WEST, NORTH, SIZE, SIZE))) {
        state.SkipWithError("area not covered");
        return;
    }
    elevation.setInterpolation(Elevation::Bicubic);
    const double step = SIZE / (POINTS - 1);
    std::vector<float> heights(static_cast<size_t>(POINTS) * POINTS);
    for (auto _ : state) {
        elevation.getElevations(NORTH, WEST, step, step, POINTS, POINTS, heights.data());
        benchmark::DoNotOptimize(heights.data());
    }
    state.counters["points"] =
        benchmark::Counter(static_cast<double>(POINTS) * POINTS * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BicubicGrid)->Unit(benchmark::kMillisecond);

// The same sweep in the nearest-sample mode: the cost of finding the block and the cell.
void BM_NoneGetElevation(benchmark::State& state) {
    if (!demFolder().ok) {
        state.SkipWithError("could not write the DEM pair (python3 and dem/ needed)");
        return;
    }
    Elevation& elevation = Elevation::shared();
    elevation.clearBuffers();
    elevation.loadArea(GTRectangle(WEST, NORTH, SIZE, SIZE));
    elevation.setInterpolation(Elevation::None);
    const double step = SIZE / (POINTS - 1);
    for (auto _ : state) {
        double sum = 0.0;
        for (int j = 0; j < POINTS; ++j) {
            const double lat = NORTH - j * step;
            for (int i = 0; i < POINTS; ++i) sum += elevation.getElevation(lat, WEST + i * step);
        }
        benchmark::DoNotOptimize(sum);
    }
    elevation.setInterpolation(Elevation::Bicubic);
}
BENCHMARK(BM_NoneGetElevation)->Unit(benchmark::kMillisecond);

void BM_GdalCubicResample(benchmark::State& state) {
    if (!demFolder().ok) {
        state.SkipWithError("could not write the DEM pair (python3 and dem/ needed)");
        return;
    }
    GDALDatasetPtr dataset(GDALDataset::FromHandle(GDALOpen((demFolder().dir / "N42E001.dem").c_str(), GA_ReadOnly)));
    if (!dataset) {
        state.SkipWithError("GDAL could not open the tile");
        return;
    }
    double gt[6];
    dataset->GetGeoTransform(gt);
    // The same samples: GDAL's pixel edges lie half a cell before the sample positions.
    const int xoff = static_cast<int>((WEST - gt[0]) / gt[1]);
    const int yoff = static_cast<int>((NORTH - gt[3]) / gt[5]);
    const int size = static_cast<int>(SIZE / gt[1]) + 1;
    std::vector<float> out(static_cast<size_t>(POINTS) * POINTS);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_Cubic;
    GDALRasterBand* band = dataset->GetRasterBand(1);
    for (auto _ : state) {
        if (band->RasterIO(GF_Read, xoff, yoff, size, size, out.data(), POINTS, POINTS, GDT_Float32, 0, 0, &extra) !=
            CE_None) {
            state.SkipWithError("RasterIO failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["points"] =
        benchmark::Counter(static_cast<double>(POINTS) * POINTS * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GdalCubicResample)->Unit(benchmark::kMillisecond);

void BM_LoadArea(benchmark::State& state) {
    if (!demFolder().ok) {
        state.SkipWithError("could not write the DEM pair (python3 and dem/ needed)");
        return;
    }
    Elevation& elevation = Elevation::shared();
    long long readTotal = 0;
    double blockBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        elevation.clearBuffers();
        const long long calibration = bytesReadSoFar();
        const long long before = bytesReadSoFar();
        state.ResumeTiming();
        const bool loaded = elevation.loadArea(GTRectangle(WEST, NORTH, SIZE, SIZE));
        state.PauseTiming();
        readTotal += bytesReadSoFar() - before - (before - calibration);
        if (!loaded) state.SkipWithError("area not covered");
        const auto* block = elevation.getBuffers().empty() ? nullptr : elevation.getBuffers().front();
        if (block) blockBytes = 2.0 * block->getColumns() * block->getRows();
        state.ResumeTiming();
    }
    state.counters["bytes_read"] = static_cast<double>(readTotal) / state.iterations();
    state.counters["block_bytes"] = blockBytes;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(demFolder().dir / "N42E001.dem"));
    elevation.clearBuffers();
}
BENCHMARK(BM_LoadArea)->Unit(benchmark::kMicrosecond);

// Folders holding only N42E001 in one form each: pair, .hgt, .hgt.zip.
struct TileFolders {
    std::filesystem::path dirs[3];
    bool ok = false;
    TileFolders() {
        const std::filesystem::path zipped = std::filesystem::path(SKYVELL_SHARED_DATA) / "dem/N42E001.hgt.zip";
        if (!demFolder().ok || !std::filesystem::exists(zipped)) return;
        const char* names[3] = {"pair", "hgt", "zip"};
        std::error_code error;
        for (int i = 0; i < 3; ++i) {
            dirs[i] = demFolder().dir / names[i];
            std::filesystem::create_directory(dirs[i], error);
        }
        std::filesystem::copy_file(demFolder().dir / "N42E001.hdr", dirs[0] / "N42E001.hdr", error);
        std::filesystem::copy_file(demFolder().dir / "N42E001.dem", dirs[0] / "N42E001.dem", error);
        // The raw tile is the pair's data file under the name SRTM gives it.
        std::filesystem::copy_file(demFolder().dir / "N42E001.dem", dirs[1] / "N42E001.hgt", error);
        std::filesystem::copy_file(zipped, dirs[2] / "N42E001.hgt.zip", error);
        ok = !error;
    }
};

void BM_OpenTile(benchmark::State& state) {
    static TileFolders folders;
    if (!folders.ok) {
        state.SkipWithError("could not set up the tile folders (python3 and dem/ needed)");
        return;
    }
    Elevation& elevation = Elevation::shared();
    const std::string dir = folders.dirs[state.range(0)].string();
    for (auto _ : state) {
        elevation.clearBuffers();
        elevation.scanDir(dir);
        if (!elevation.loadArea(GTRectangle(1.0, 43.0, 1.0, 1.0))) state.SkipWithError("tile not loaded");
    }
    elevation.clearBuffers();
    // The other benchmarks sample the pair folder's catalogue.
    elevation.scanDir(demFolder().dir.string());
}
BENCHMARK(BM_OpenTile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

// Counting operator new: sampling must allocate nothing. The pairs below allocate with
// malloc and release with free; GCC cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
