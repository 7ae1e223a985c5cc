#include "DemoDocuments.h"
#include "DemoFlight.h"
#include "DemoMap.h"
#include "DemoTerrain.h"

#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path RENDER_TOOL = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-render/skyvell-render";

int runRenderTool(const std::string& arguments, std::string* output = nullptr) {
    return testsupport::runCommand(RENDER_TOOL.string() + " " + arguments + " 2>&1", output);
}

// A demo support folder, made once for all tests of this file.
const fs::path& demoSupport() {
    static testsupport::TempDir dir;
    static bool made = false;
    if (!made) {
        const demo::DemoTerrain terrain;
        terrain.writeDem(dir.file("DEMs"), "DemoValley");
        const demo::DemoFlight flight(terrain);
        demo::DemoDocuments::writeFlightIGC(flight, dir.file("Flights/DemoFlight.igc"));
        demo::DemoDocuments::writeWaypointsGPX(flight, dir.file("Waypoints/DemoWaypoints.gpx"));
        demo::DemoMap::writeGeoTiff(demo::DemoMap(terrain).render(400, 420), dir.file("Maps/relief.tif"));
        made = true;
    }
    return dir.path();
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    int count(bool (*test)(const std::uint8_t*)) const {
        int n = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) n += test(&rgb[i]);
        return n;
    }
};

Picture readPicture(const fs::path& path) {
    Picture p;
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    if (!ds) return p;
    p.width = ds->GetRasterXSize();
    p.height = ds->GetRasterYSize();
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    int bands[3] = {1, 2, 3};
    if (ds->GetRasterCount() < 3 || ds->RasterIO(GF_Read, 0, 0, p.width, p.height, p.rgb.data(), p.width, p.height,
                                                 GDT_Byte, 3, bands, 3, p.width * 3, 1, nullptr) != CE_None)
        p.rgb.clear();
    GDALClose(ds);
    return p;
}

std::string demoFiles() {
    return "'" + (demoSupport() / "Flights/DemoFlight.igc").string() + "' '" +
           (demoSupport() / "Waypoints/DemoWaypoints.gpx").string() + "'";
}

}  // namespace

// Pixels where two pictures of the same view differ, as (before, after) colour pairs.
std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> changed(const Picture& a, const Picture& b) {
    std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> out;
    for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        if (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
            60)
            out.emplace_back(&a.rgb[i], &b.rgb[i]);
    return out;
}

bool reddish(const std::uint8_t* c) { return c[0] > 120 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }
bool bluish(const std::uint8_t* c) { return c[2] > 120 && c[2] > c[0] + 50 && c[2] > c[1] + 30; }

TEST(SkyvellRenderTool, DrawsTheFlightOverItsTerrain) {
    SKIP_IF_MISSING(RENDER_TOOL);
    testsupport::TempDir out;
    const fs::path first = out.path() / "demo.png";
    const fs::path again = out.path() / "again.png";
    const std::string common = "--support-dir '" + demoSupport().string() + "' --size 480x300 --vertical-scale 1.5 ";
    std::string output;
    ASSERT_EQ(runRenderTool(common + "-o '" + first.string() + "' " + demoFiles(), &output), 0) << output;
    EXPECT_NE(output.find("Wrote " + first.string() + " (480x300"), std::string::npos) << output;
    ASSERT_EQ(runRenderTool(common + "-o '" + again.string() + "' " + demoFiles(), &output), 0) << output;
    const Picture p = readPicture(first);
    ASSERT_EQ(p.width, 480);
    ASSERT_EQ(p.height, 300);
    ASSERT_FALSE(p.rgb.empty());
    std::set<int> colours;
    for (std::size_t i = 0; i < p.rgb.size(); i += 3)
        colours.insert((p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]);
    EXPECT_GT(colours.size(), 200u);
    // The same files give the same picture.
    EXPECT_EQ(readPicture(again).rgb, p.rgb);
}

TEST(SkyvellRenderTool, DrawsTheScoredRouteInYellow) {
    SKIP_IF_MISSING(RENDER_TOOL);
    testsupport::TempDir out;
    const fs::path plain = out.path() / "plain.png";
    const fs::path route = out.path() / "route.png";
    const std::string common = "--support-dir '" + demoSupport().string() + "' --size 480x300 --vertical-scale 1.5 ";
    const std::string flight = "'" + (demoSupport() / "Flights/DemoFlight.igc").string() + "'";
    ASSERT_EQ(runRenderTool(common + "-o '" + plain.string() + "' " + flight), 0);
    std::string output;
    ASSERT_EQ(runRenderTool(common + "--xc ffvl -o '" + route.string() + "' " + flight, &output), 0) << output;
    // The legs of the demo's flat triangle (tens of kilometres) cross the picture.
    const Picture without = readPicture(plain), with = readPicture(route);
    int yellow = 0;
    for (const auto& [before, after] : changed(without, with))
        yellow += after[0] > 180 && after[1] > 150 && after[2] < 80;
    EXPECT_GT(yellow, 300);
}

TEST(SkyvellRenderTool, ColoursTheTrackByVerticalSpeedOverADrapedMap) {
    SKIP_IF_MISSING(RENDER_TOOL);
    testsupport::TempDir out;
    const fs::path plain = out.path() / "plain.png";
    const fs::path vario = out.path() / "vario.png";
    const fs::path bare = out.path() / "bare.png";
    const std::string common = "--support-dir '" + demoSupport().string() +
                               "' --size 480x300 --vertical-scale 1.5 --map relief.tif --map-decal ";
    const std::string flight = "'" + (demoSupport() / "Flights/DemoFlight.igc").string() + "'";
    ASSERT_EQ(runRenderTool(common + "-o '" + plain.string() + "' " + flight), 0);
    ASSERT_EQ(runRenderTool(common + "--vario -o '" + vario.string() + "' " + flight), 0);
    ASSERT_EQ(runRenderTool(common + "--line-width 0.01 -o '" + bare.string() + "' " + flight), 0);
    const Picture a = readPicture(plain);
    const Picture b = readPicture(vario);
    const Picture c = readPicture(bare);
    ASSERT_EQ(a.rgb.size(), b.rgb.size());
    // Where the track is drawn it is red; with the vertical-speed colours, climbs are blue.
    int red = 0;
    for (const auto& [before, after] : changed(c, a)) red += reddish(after);
    EXPECT_GT(red, 50);
    int blue = 0, redLeft = 0;
    for (const auto& [before, after] : changed(a, b)) {
        blue += bluish(after);
        redLeft += reddish(after) && reddish(before);
    }
    EXPECT_GT(blue, 30);
    EXPECT_LT(redLeft, red / 2);
}

TEST(SkyvellRenderTool, FailuresAreReportedWithTheirCause) {
    SKIP_IF_MISSING(RENDER_TOOL);
    testsupport::TempDir out;
    const std::string support = "--support-dir '" + demoSupport().string() + "' ";
    std::string output;
    EXPECT_EQ(runRenderTool("", &output), 2);
    EXPECT_NE(output.find("usage: skyvell-render"), std::string::npos);
    EXPECT_EQ(runRenderTool(support + "--size 0x0 -o x.png a.igc"), 2);
    EXPECT_EQ(runRenderTool(support + "-o '" + out.file("x.png") + "' '" + out.file("missing.igc") + "'", &output), 1);
    EXPECT_NE(output.find("missing.igc"), std::string::npos) << output;
    // A FIFO given as a flight is refused without waiting for a writer.
    testsupport::makeFifo(out.file("pipe.igc"));
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            EXPECT_EQ(runRenderTool(support + "-o '" + out.file("x.png") + "' '" + out.file("pipe.igc") + "'", &output),
                      1);
        },
        [&] { testsupport::releaseFifo(out.file("pipe.igc")); }));
    EXPECT_NE(output.find("Could not open file (" + out.file("pipe.igc") + "): it is a FIFO"), std::string::npos)
        << output;
    EXPECT_EQ(runRenderTool(support + "--map nosuch.tif -o '" + out.file("x.png") + "' " + demoFiles(), &output), 1);
    EXPECT_NE(output.find("nosuch.tif"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(out.path() / "x.png"));
    EXPECT_EQ(runRenderTool("--help", &output), 0);
}
