#include "DemoTerrain.h"
#include "DemoFixture.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using demo::DemoTerrain;

using demotest::terrain;

namespace {

std::string headerValue(const std::string& header, const std::string& key) {
    std::istringstream in(header);
    std::string k, v;
    while (in >> k >> v)
        if (k == key) return v;
    return "";
}

}  // namespace

TEST(DemoTerrain, SameSeedSameGridOtherSeedOtherGrid) {
    const DemoTerrain again;
    EXPECT_EQ(again.grid(), terrain().grid());
    const DemoTerrain other(DemoTerrain::DEFAULT_SEED + 1);
    EXPECT_NE(other.grid(), terrain().grid());
}

TEST(DemoTerrain, HeightsOfAnAlpineArea) {
    std::vector<std::int16_t> g = terrain().grid();
    ASSERT_EQ(g.size(), static_cast<std::size_t>(DemoTerrain::ROWS) * DemoTerrain::COLUMNS);
    std::sort(g.begin(), g.end());
    const auto quantile = [&](double q) { return g[static_cast<std::size_t>(q * (g.size() - 1))]; };
    EXPECT_GE(quantile(0), 400);
    EXPECT_LE(quantile(0), 900);
    EXPECT_GE(quantile(0.5), 1500);
    EXPECT_LE(quantile(0.5), 2500);
    EXPECT_GE(quantile(1), 2900);
    EXPECT_LE(quantile(1), 4000);
}

TEST(DemoTerrain, MainValleyHasAFlatFloorAndSteepWalls) {
    const DemoTerrain& t = terrain();
    // Away from the mouths of the side valleys.
    for (double x : {-7500.0, -5500.0}) {
        const double axis = t.valleyAxisY(x);
        const double floor = t.valleyFloor(x);
        EXPECT_NEAR(t.heightAt(x, axis), floor, 10.0) << x;
        EXPECT_NEAR(t.heightAt(x, axis + 300.0), floor, 15.0) << x;
        // Three kilometres up either wall the ground stands several hundred metres higher.
        EXPECT_GT(t.heightAt(x, axis + 3000.0), floor + 500.0) << x;
        EXPECT_GT(t.heightAt(x, axis - 3000.0), floor + 500.0) << x;
    }
}

TEST(DemoTerrain, LocalPlaneRoundTripsAndCoversTheGrid) {
    const DemoTerrain& t = terrain();
    double x, y, lat, lon;
    t.toLocal(46.5, 9.9, x, y);
    t.toGeo(x, y, lat, lon);
    EXPECT_NEAR(lat, 46.5, 1e-12);
    EXPECT_NEAR(lon, 9.9, 1e-12);
    EXPECT_NEAR(t.maxX() - t.minX(), 42000.0, 1500.0);
    EXPECT_NEAR(t.maxY() - t.minY(), 44500.0, 500.0);
}

TEST(DemoTerrain, WritesADialectOneHeaderAndABigEndianGrid) {
    testsupport::TempDir dir;
    terrain().writeDem(dir.file("DEMs"), "Demo");
    const std::string header = testsupport::readFile(dir.path() / "DEMs/Demo.hdr");
    EXPECT_EQ(headerValue(header, "BYTEORDER"), "M");
    EXPECT_EQ(std::stoi(headerValue(header, "NCOLS")), DemoTerrain::COLUMNS);
    EXPECT_EQ(std::stoi(headerValue(header, "NROWS")), DemoTerrain::ROWS);
    EXPECT_EQ(std::stoi(headerValue(header, "NODATA")), DemoTerrain::NODATA_VALUE);
    EXPECT_DOUBLE_EQ(std::stod(headerValue(header, "ULXMAP")), DemoTerrain::WEST_DEG);
    EXPECT_DOUBLE_EQ(std::stod(headerValue(header, "ULYMAP")), DemoTerrain::NORTH_DEG);
    EXPECT_NEAR(std::stod(headerValue(header, "XDIM")), 1.0 / 1200, 1e-12);
    EXPECT_NEAR(std::stod(headerValue(header, "YDIM")), 1.0 / 1200, 1e-12);

    const std::string data = testsupport::readFile(dir.path() / "DEMs/Demo.dem");
    ASSERT_EQ(data.size(), static_cast<std::size_t>(DemoTerrain::ROWS) * DemoTerrain::COLUMNS * 2);
    const auto& g = terrain().grid();
    for (std::size_t i : {std::size_t{0}, std::size_t{12345}, g.size() - 1}) {
        const auto hi = static_cast<unsigned char>(data[2 * i]);
        const auto lo = static_cast<unsigned char>(data[2 * i + 1]);
        EXPECT_EQ(static_cast<std::int16_t>((hi << 8) | lo), g[i]) << i;
    }
    // No temporary files are left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path() / "DEMs"), std::filesystem::directory_iterator()),
        2);
}

TEST(DemoTerrain, GridSamplesMatchTheModelAtTheirPositions) {
    const DemoTerrain& t = terrain();
    const int r = 200, c = 333;
    const double lat = t.north() - r * DemoTerrain::GRID_STEP_DEG;
    const double lon = t.west() + c * DemoTerrain::GRID_STEP_DEG;
    EXPECT_NEAR(t.gridHeightAtGeo(lat, lon), t.heightAtGeo(lat, lon), 0.51);
    EXPECT_NEAR(t.gridHeightAtGeo(lat, lon), t.grid()[static_cast<std::size_t>(r) * DemoTerrain::COLUMNS + c], 1e-6);
}

TEST(DemoTerrain, WritingIntoAFileInsteadOfAFolderFails) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "file", "");
    EXPECT_THROW(terrain().writeDem(dir.file("file/DEMs"), "Demo"), IOException);
}
