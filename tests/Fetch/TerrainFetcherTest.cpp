#include "Fetch/TerrainFetcher.h"
#include "Elevation/Elevation.h"
#include "Fetch/LoopbackServer.h"
#include "Fetch/SrtmSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using Reply = LoopbackServer::Reply;

namespace {

// Inside the tile N42E001.
const GeoBox AREA{1.2, 42.2, 1.8, 42.8};

class TerrainFetcherTest : public ::testing::Test {
  protected:
    TerrainRequest request(const std::string& path) {
        TerrainRequest r;
        r.source = TerrainSource::fromText(server.url(path));
        r.area = AREA;
        r.demsFolder = dems.path().string();
        // Short enough for the stalled server; a hang guard, not a measure.
        r.limits.timeoutSeconds = 20;
        r.limits.stallSeconds = 1;
        r.limits.retries = 1;
        r.limits.retryDelaySeconds = 0.05;
        return r;
    }
    fs::path fetched() const { return dems.path() / "Fetched"; }
    // The files kept in the cache (not the hidden incoming folders).
    std::vector<std::string> keptFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(fetched(), error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        return names;
    }

    testsupport::TempDir dems;
    LoopbackServer server;
};

}  // namespace

TEST_F(TerrainFetcherTest, EachSrtmPackagingEndsAsOneCheckedTileTheCatalogueReads) {
    const std::string tile = srtmsamples::hgtTile(100);
    server.serve("/N42E001.hgt", tile);
    server.serve("/N42E001.hgt.zip", srtmsamples::zipOf("N42E001.hgt", tile));
    server.serve("/N42E001.hgt.gz", srtmsamples::gzip(tile));
    for (const char* path : {"/{tile}.hgt", "/{tile}.hgt.zip", "/{NS}{lat}{EW}{lon}.hgt.gz"}) {
        fs::remove_all(fetched());
        const TerrainReport report = fetchTerrain(request(path));
        EXPECT_TRUE(report.complete()) << path << ": " << (report.messages.empty() ? "" : report.messages[0]);
        EXPECT_EQ(report.fetched, 1) << path;
        EXPECT_EQ(keptFiles(), std::vector<std::string>{"N42E001.hgt"}) << path;
        EXPECT_EQ(testsupport::readFile(fetched() / "N42E001.hgt"), tile) << path;
    }
    EXPECT_EQ(server.lastUserAgent(), std::string("Skyvell/") + SKYVELL_VERSION);
    Elevation::shared().scanDir(dems.path().string());
    ASSERT_TRUE(Elevation::shared().loadArea(GTRectangle(1.4, 42.6, 0.2, 0.2)));
    EXPECT_NEAR(Elevation::shared().getElevation(42.5, 1.5), 100 + 600 / 4, 2);
}

TEST_F(TerrainFetcherTest, FaultsEndInAClearMessageWithNothingKept) {
    const std::string tile = srtmsamples::hgtTile();
    const std::string zeros(60u << 20, '\0');
    server.serve("/cut/N42E001.hgt", Reply{200, tile, "", Reply::Truncated});
    server.serve("/short/N42E001.hgt", std::string(1000, 'x'));
    server.serve("/bomb/N42E001.hgt.zip", srtmsamples::zipOf("N42E001.hgt", zeros));
    server.serve("/bomb/N42E001.hgt.gz", srtmsamples::gzip(zeros));
    server.serve("/stall/N42E001.hgt", Reply{200, tile, "", Reply::Stalled});
    server.serve("/loop/N42E001.hgt", Reply{302, "", "/loop/N42E001.hgt", Reply::None});
    server.serve("/html/N42E001.hgt.gz", "<html><body>Sign in first</body></html>");
    server.serve("/gz-as-zip/N42E001.hgt.zip", srtmsamples::gzip(tile));
    server.serve("/text/N42E001.tif", "this is no GeoTIFF at all");
    server.serve("/big/N42E001.hgt", tile);
    struct Case {
        const char* path;
        const char* message;  // a part of the message
        bool absent;
    };
    const Case cases[] = {
        {"/missing/{tile}.hgt", "is not on the server (HTTP 404)", true},
        {"/cut/{tile}.hgt", "/cut/N42E001.hgt", false},
        {"/short/{tile}.hgt", "has 1000 bytes", false},
        {"/bomb/{tile}.hgt.zip", "holds 62914560 bytes", false},
        {"/bomb/{tile}.hgt.gz", "unpacks to 62914560 bytes", false},
        {"/stall/{tile}.hgt", "/stall/N42E001.hgt", false},
        {"/loop/{tile}.hgt", "/loop/N42E001.hgt", false},
        {"/html/{tile}.hgt.gz", "is not gzip-compressed", false},
        {"/gz-as-zip/{tile}.hgt.zip", "is not a zip archive", false},
        {"/text/{tile}.tif", "is not a GeoTIFF", false},
        {"/big/{tile}.hgt", "sent more than 1 MB", false},
    };
    for (const Case& c : cases) {
        TerrainRequest r = request(c.path);
        if (std::string(c.path).rfind("/big/", 0) == 0) r.limits.maxBytes = 1u << 20;
        const TerrainReport report = fetchTerrain(r);
        EXPECT_FALSE(report.complete()) << c.path;
        EXPECT_EQ(report.absent, c.absent ? 1 : 0) << c.path;
        EXPECT_EQ(report.failed, c.absent ? 0 : 1) << c.path;
        ASSERT_EQ(report.messages.size(), 1u) << c.path;
        EXPECT_NE(report.messages[0].find(c.message), std::string::npos) << c.path << ": " << report.messages[0];
        EXPECT_EQ(report.messages[0].rfind("N42E001: ", 0), 0u) << report.messages[0];
        EXPECT_TRUE(keptFiles().empty()) << c.path;
    }
}

TEST_F(TerrainFetcherTest, AZipMustHoldExactlyOneHgt) {
    const std::string tile = srtmsamples::hgtTile();
    server.serve("/other/N42E001.hgt.zip", srtmsamples::zipOf("readme.txt", tile));
    const TerrainReport report = fetchTerrain(request("/other/{tile}.hgt.zip"));
    ASSERT_EQ(report.failed, 1);
    EXPECT_NE(report.messages[0].find("exactly one .hgt"), std::string::npos) << report.messages[0];
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(TerrainFetcherTest, ARangeReadSourceFetchesLittleMoreThanTheArea) {
    const std::string cog = srtmsamples::cogTile(42, 1);
    server.serve("/N42E001.tif", cog);
    TerrainRequest r = request("/{tile}.tif");
    r.area = {1.21, 42.21, 1.29, 42.29};
    const TerrainReport report = fetchTerrain(r);
    ASSERT_TRUE(report.complete()) << (report.messages.empty() ? "" : report.messages[0]);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{"N42E001_x04-06_y04-06.tif"});
    // A tenth of the tile's side each way: a small share of its blocks travel.
    EXPECT_LT(server.bytesSent(), cog.size() / 3) << server.bytesSent() << " of " << cog.size();
    Elevation::shared().scanDir(dems.path().string());
    ASSERT_TRUE(Elevation::shared().loadArea(GTRectangle(1.22, 42.28, 0.06, 0.06)));
    // The centre of sample (300, 900), counted from the north-west corner.
    EXPECT_NEAR(Elevation::shared().getElevation(43 - 900.5 / 1200, 1 + 300.5 / 1200), srtmsamples::cogHeight(300, 900),
                0.5);

    // A grid that is not in geographic coordinates is refused.
    server.serve("/N43E001.tif", srtmsamples::cogTile(43, 1, 256, false));
    r.area = {1.2, 43.2, 1.3, 43.3};
    const TerrainReport projected = fetchTerrain(r);
    ASSERT_EQ(projected.failed, 1);
    EXPECT_NE(projected.messages[0].find("not in geographic coordinates"), std::string::npos) << projected.messages[0];
    r.area = {1.2, 44.2, 1.3, 44.3};
    const TerrainReport missing = fetchTerrain(r);
    EXPECT_EQ(missing.absent, 1) << (missing.messages.empty() ? "" : missing.messages[0]);
}

TEST_F(TerrainFetcherTest, TheCacheServesAgainWithTheServerStopped) {
    server.serve("/N42E001.hgt", srtmsamples::hgtTile());
    server.serve("/N42E001.tif", srtmsamples::cogTile(42, 1));
    for (const char* path : {"/{tile}.hgt", "/{tile}.tif"}) {
        EXPECT_EQ(fetchTerrain(request(path)).fetched, 1) << path;
    }
    const TerrainRequest hgt = request("/{tile}.hgt");
    const TerrainRequest tif = request("/{tile}.tif");
    server.stop();
    server.resetCounts();
    for (const TerrainRequest& r : {hgt, tif}) {
        const TerrainReport again = fetchTerrain(r);
        EXPECT_TRUE(again.complete());
        EXPECT_EQ(again.fromCache, 1);
        EXPECT_EQ(again.requests, 0);
    }
}

TEST_F(TerrainFetcherTest, OfflineOrWithoutSourceNothingIsAsked) {
    server.serve("/N42E001.hgt", srtmsamples::hgtTile());
    TerrainRequest offline = request("/{tile}.hgt");
    offline.offline = true;
    TerrainReport report = fetchTerrain(offline);
    EXPECT_EQ(report.absent, 1);
    EXPECT_NE(report.messages.at(0).find("offline"), std::string::npos);
    TerrainRequest none = request("/{tile}.hgt");
    none.source = TerrainSource();
    report = fetchTerrain(none);
    EXPECT_EQ(report.tiles, 0);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(TerrainFetcherTest, CancelStopsAStalledTransferAndKeepsNothing) {
    server.serve("/N42E001.hgt", Reply{200, srtmsamples::hgtTile(), "", Reply::Stalled});
    std::atomic<bool> cancel{false};
    TerrainRequest r = request("/{tile}.hgt");
    // GDAL's client hears the cancel only once bytes flow; a server that sends nothing is
    // left at the stall limit, and the transfer then ends as cancelled.
    r.limits.stallSeconds = 1;
    r.cancel = &cancel;
    std::thread canceller([&] {
        while (server.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel = true;
    });
    const TerrainReport report = fetchTerrain(r);
    canceller.join();
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(report.complete());
    EXPECT_TRUE(keptFiles().empty());
    // A cancel before the start asks nothing.
    server.resetCounts();
    EXPECT_TRUE(fetchTerrain(r).cancelled);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(TerrainFetcherTest, AnAreaAcrossTilesGetsOneJoinedGrid) {
    server.serve("/N42E001.hgt", srtmsamples::hgtTile(100));
    server.serve("/N42E002.hgt", srtmsamples::hgtTile(1000));
    TerrainRequest r = request("/{tile}.hgt");
    r.area = {1.8, 42.3, 2.2, 42.6};
    const TerrainReport report = fetchTerrain(r);
    ASSERT_TRUE(report.complete()) << (report.messages.empty() ? "" : report.messages[0]);
    EXPECT_EQ(report.fetched, 2);
    EXPECT_EQ(fs::path(report.areaFile).filename(), "Area_36_846_44_852.tif");
    Elevation::shared().scanDir(dems.path().string());
    ASSERT_TRUE(Elevation::shared().loadArea(GTRectangle(1.85, 42.55, 0.3, 0.2)));
    EXPECT_NEAR(Elevation::shared().getElevation(42.4, 1.9), 100 + 1080 / 4, 2);
    EXPECT_NEAR(Elevation::shared().getElevation(42.4, 2.1), 1000 + 120 / 4, 2);
}

TEST_F(TerrainFetcherTest, TheCacheEvictsTheOldestTileAtItsLimit) {
    server.serve("/N42E001.hgt", srtmsamples::hgtTile());
    server.serve("/N43E001.hgt", srtmsamples::hgtTile());
    TerrainRequest r = request("/{tile}.hgt");
    r.cacheLimitBytes = srtmsamples::hgtTile().size() * 3 / 2;
    ASSERT_EQ(fetchTerrain(r).fetched, 1);
    fs::last_write_time(fetched() / "N42E001.hgt", fs::file_time_type::clock::now() - std::chrono::hours(1));
    r.area = {1.2, 43.2, 1.8, 43.8};
    ASSERT_EQ(fetchTerrain(r).fetched, 1);
    EXPECT_EQ(keptFiles(), std::vector<std::string>{"N43E001.hgt"});
}
