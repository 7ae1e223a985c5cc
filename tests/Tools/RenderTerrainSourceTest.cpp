// skyvell-render --terrain-source on a real flight in a fresh support folder, its terrain
// served from this machine.
#include "Fetch/LoopbackServer.h"
#include "Fetch/SrtmSamples.h"
#include "Fetch/TerrainTiles.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path RENDER_TOOL = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-render/skyvell-render";

int render(const std::string& arguments, std::string& output) {
    return testsupport::runCommand(RENDER_TOOL.string() + " --size 160x100 " + arguments + " 2>&1", &output);
}

std::vector<std::string> kept(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(RenderTerrainSource, FetchesTheFlightsTerrainOnceThenDrawsFromTheCacheOffline) {
    const fs::path flight = testsupport::sharedData("igc/0246.igc");  // over the eastern Pyrenees
    if (flight.empty() || !fs::exists(flight)) GTEST_SKIP() << "no sample flight";
    LoopbackServer server;
    // Every tile around the flight, each at its own base height.
    for (int lat = 40; lat <= 44; ++lat)
        for (int lon = -1; lon <= 4; ++lon)
            server.serve("/" + TileKey{lat, lon}.name() + ".hgt.gz",
                         srtmsamples::gzip(srtmsamples::hgtTile(100 * (lat - 39) + lon)));
    testsupport::TempDir support;
    const std::string common = "--support-dir '" + support.path().string() + "' ";
    const std::string source = "--terrain-source '" + server.url("/{tile}.hgt.gz") + "' ";

    std::string output;
    ASSERT_EQ(render(common + source + "-o '" + support.file("first.png") + "' '" + flight.string() + "'", output), 0)
        << output;
    EXPECT_NE(output.find(" fetched, 0 from the cache"), std::string::npos) << output;
    EXPECT_EQ(output.find("failed"), std::string::npos) << output;
    const std::vector<std::string> files = kept(support.path() / "DEMs" / "Fetched");
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(std::find(files.begin(), files.end(), "N42E001.hgt") != files.end()) << files.front();
    EXPECT_GT(server.requests(), 0);
    EXPECT_TRUE(fs::exists(support.path() / "first.png"));

    server.stop();
    ASSERT_EQ(
        render(common + source + "--offline -o '" + support.file("again.png") + "' '" + flight.string() + "'", output),
        0)
        << output;
    EXPECT_NE(output.find("Terrain: 0 fetched, " +
                          std::to_string(std::count_if(files.begin(), files.end(),
                                                       [](const std::string& f) { return f.size() == 11; })) +
                          " from the cache"),
              std::string::npos)
        << output;
    EXPECT_EQ(kept(support.path() / "DEMs" / "Fetched"), files);
    EXPECT_EQ(testsupport::readFile(support.path() / "first.png"), testsupport::readFile(support.path() / "again.png"));
}

TEST(RenderTerrainSource, RefusesAnAddressThatIsNotHttp) {
    std::string output;
    EXPECT_EQ(render("--terrain-source 'file:///tmp/{tile}.hgt' -o /dev/null x.igc", output), 2);
    EXPECT_NE(output.find("neither a preset"), std::string::npos) << output;
}
