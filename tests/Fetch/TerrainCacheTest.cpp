#include "Fetch/TerrainCache.h"
#include "Elevation/Elevation.h"
#include "Fetch/SrtmSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Puts a file of size bytes into the cache the way the fetcher does.
std::string put(TerrainCache& cache, const std::string& name, std::size_t size) {
    const std::string incoming = cache.incomingPath(name);
    testsupport::writeFile(incoming, std::string(size, 'x'));
    return cache.keep(incoming, name);
}

void ageBy(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(seconds));
}

}  // namespace

TEST(TileWindow, SnapsOutwardAndNamesItself) {
    const TileKey tile{42, 1};
    const TileWindow w = TileWindow::of(tile, {1.26, 41.5, 1.6, 42.3});
    EXPECT_EQ(w.x0, 5);   // 1.25
    EXPECT_EQ(w.x1, 12);  // 1.60 exactly: no extra step
    EXPECT_EQ(w.y0, 0);   // clamped to the tile
    EXPECT_EQ(w.y1, 6);
    EXPECT_EQ(w.fileName(tile), "N42E001_x05-12_y00-06.tif");
    EXPECT_TRUE(TileWindow::of(tile, {3, 40, 4, 41}).isEmpty());

    TileKey parsedTile;
    TileWindow parsed;
    ASSERT_TRUE(TileWindow::parse("S05W073_x00-20_y03-17.tif", parsedTile, parsed));
    EXPECT_EQ(parsedTile, (TileKey{-5, -73}));
    EXPECT_TRUE(parsed.contains(TileWindow::of({-5, -73}, {-72.9, -4.8, -72.5, -4.2})));
    for (const char* bad : {"N42E001.hgt", "N42E001_x05-12_y00-06.tiff", "X42E001_x05-12_y00-06.tif",
                            "N42E001_x5-12_y00-06.tif", "N42E001_x05-12_y00-06.tif.part"})
        EXPECT_FALSE(TileWindow::parse(bad, parsedTile, parsed)) << bad;
}

TEST(TerrainCache, KeepsWholeFilesAndFindsWindowsThatHoldTheRequest) {
    TempDir dir;
    TerrainCache cache(dir.path().string());
    EXPECT_EQ(cache.find("N42E001.hgt"), "");
    const std::string incoming = cache.incomingPath("N42E001.hgt");
    testsupport::writeFile(incoming, "heights");
    const std::string kept = cache.keep(incoming, "N42E001.hgt");
    EXPECT_EQ(kept, (dir.path() / "Fetched" / "N42E001.hgt").string());
    EXPECT_FALSE(fs::exists(incoming));
    EXPECT_EQ(cache.find("N42E001.hgt"), kept);

    const TileKey tile{42, 1};
    put(cache, TileWindow{5, 0, 12, 6}.fileName(tile), 10);
    EXPECT_NE(cache.findWindow(tile, TileWindow{6, 1, 12, 6}), "");
    EXPECT_EQ(cache.findWindow(tile, TileWindow{4, 1, 12, 6}), "");
    EXPECT_EQ(cache.findWindow({42, 2}, TileWindow{6, 1, 12, 6}), "");
}

TEST(TerrainCache, LeavesNothingOfItsIncomingFolder) {
    TempDir dir;
    {
        TerrainCache cache(dir.path().string());
        testsupport::writeFile(cache.incomingPath("N42E001.hgt"), "half a tile");
    }
    ASSERT_TRUE(fs::exists(dir.path() / "Fetched"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "Fetched"));
}

TEST(TerrainCache, EvictsTheLeastRecentlyUsedBeyondTheLimit) {
    TempDir dir;
    TerrainCache cache(dir.path().string(), 250);
    const std::string a = put(cache, "a.hgt", 100);
    const std::string b = put(cache, "b.hgt", 100);
    const std::string c = put(cache, "c.hgt", 100);
    ageBy(a, 30);
    ageBy(b, 20);
    ageBy(c, 10);
    cache.find("a.hgt");  // a is now the most recently used
    EXPECT_EQ(cache.totalBytes(), 300u);
    EXPECT_EQ(cache.evict({}), 1);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c));

    // Files in use stay even when the cache is still over its limit.
    TerrainCache tight(dir.path().string(), 50);
    EXPECT_EQ(tight.evict({a, c}), 0);
    EXPECT_EQ(tight.evict({a}), 1);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(c));
}

TEST(TerrainCache, TheCatalogueReadsWhatItKeeps) {
    TempDir dir;
    TerrainCache cache(dir.path().string());
    const std::string incoming = cache.incomingPath("N42E001.hgt");
    testsupport::writeFile(incoming, srtmsamples::hgtTile());
    cache.keep(incoming, "N42E001.hgt");
    // A file still being written is not catalogued.
    testsupport::writeFile(cache.incomingPath("N43E001.hgt"), srtmsamples::hgtTile());

    Elevation& elevation = Elevation::shared();
    elevation.scanDir(dir.path().string());
    ASSERT_EQ(elevation.numberOfDEMs(), 1);
    EXPECT_NEAR(elevation.getHeader(0)->area.x, 1.0, 1e-9);
    EXPECT_NEAR(elevation.getHeader(0)->area.y, 43.0, 1e-9);
    ASSERT_TRUE(elevation.loadArea(GTRectangle(1.4, 42.6, 0.2, 0.2)));
    EXPECT_NEAR(elevation.getElevation(42.5, 1.5), 100 + 600 / 4, 2);
}
