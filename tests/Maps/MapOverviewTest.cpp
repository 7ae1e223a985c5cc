#include "Maps/MapOverview.h"
#include "SVClasses/GdalSetup.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <filesystem>

using testsupport::TempDir;

namespace {
GDALDatasetPtr memDataset(int w, int h, int bands = 1) {
    GdalSetup::registerDrivers();
    return GDALDatasetPtr(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", w, h, bands, GDT_Byte, nullptr));
}
}  // namespace

TEST(MapOverviewTest, LevelIsTheLongSideOverTheLimitRoundedUp) {
    struct Case {
        int w, h, limit, level;
    } cases[] = {{300, 300, 300, 1}, {200, 100, 300, 1}, {301, 10, 300, 2}, {10, 900, 300, 3}, {2048, 1024, 300, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(MapOverview::getOverviewLevel(memDataset(c.w, c.h).get(), c.limit), c.level) << c.w << "x" << c.h;
}

TEST(MapOverviewTest, BuildsOneOverviewBesideTheSideFileWithinTheLimit) {
    TempDir dir;
    GdalSetup::registerDrivers();
    const std::string tif = dir.file("big.tif");
    {
        GDALDatasetPtr ds(
            GetGDALDriverManager()->GetDriverByName("GTiff")->Create(tif.c_str(), 1000, 400, 3, GDT_Byte, nullptr));
    }
    GDALDatasetPtr ds = GdalSetup::openRaster(tif);
    ASSERT_TRUE(ds);
    EXPECT_EQ(MapOverview::getOverviewNumber(ds.get(), 300), -1);
    double last = -1;
    ASSERT_TRUE(MapOverview::buildOverview(ds.get(), 300, [&](double p) {
        EXPECT_GE(p, last);
        last = p;
        return true;
    }));
    EXPECT_DOUBLE_EQ(last, 100.0);
    const int n = MapOverview::getOverviewNumber(ds.get(), 300);
    ASSERT_GE(n, 0);
    GDALRasterBand* ov = ds->GetRasterBand(1)->GetOverview(n);
    EXPECT_LE(ov->GetXSize(), 300);
    EXPECT_TRUE(std::filesystem::exists(tif + ".ovr"));
    // A cancelled build reports failure.
    GDALDatasetPtr other(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(dir.file("b.tif").c_str(), 900, 900,
                                                                                  1, GDT_Byte, nullptr));
    other.reset();
    GDALDatasetPtr reopened = GdalSetup::openRaster(dir.file("b.tif"));
    EXPECT_FALSE(MapOverview::buildOverview(reopened.get(), 300, [](double) { return false; }));
}
