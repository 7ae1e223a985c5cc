#include "DemoMap.h"
#include "DemoTerrain.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <set>

using demo::DemoMap;
using demo::DemoTerrain;

TEST(DemoMap, CoversTheTerrainAndShowsReliefRiverAndGrid) {
    const DemoTerrain terrain;
    const demo::DemoMapImage img = DemoMap(terrain).render(300, 320);
    ASSERT_EQ(img.rgb.size(), 300u * 320u * 3u);
    EXPECT_DOUBLE_EQ(img.geoTransform[0], terrain.west());
    EXPECT_DOUBLE_EQ(img.geoTransform[3], terrain.north());
    EXPECT_NEAR(img.geoTransform[0] + 300 * img.geoTransform[1], terrain.east(), 1e-9);
    EXPECT_NEAR(img.geoTransform[3] + 320 * img.geoTransform[5], terrain.south(), 1e-9);

    std::set<int> colours;
    for (std::size_t i = 0; i < img.rgb.size(); i += 3)
        colours.insert((img.rgb[i] << 16) | (img.rgb[i + 1] << 8) | img.rgb[i + 2]);
    EXPECT_GT(colours.size(), 1000u);
    // The river: pure river blue where the valley's axis crosses the middle column.
    const int col = 150;
    bool river = false;
    for (int row = 0; row < 320; ++row) {
        const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(row) * 300 + col) * 3];
        if (p[2] > p[0] + 60 && p[2] > p[1] + 20) river = true;
    }
    EXPECT_TRUE(river);
}

TEST(DemoMap, WritesAGeoreferencedGeoTiff) {
    const DemoTerrain terrain;
    const demo::DemoMapImage img = DemoMap(terrain).render(64, 64);
    testsupport::TempDir dir;
    const std::string path = dir.file("Maps/relief.tif");
    DemoMap::writeGeoTiff(img, path);

    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->GetRasterCount(), 3);
    EXPECT_EQ(ds->GetRasterXSize(), 64);
    double gt[6];
    ASSERT_EQ(ds->GetGeoTransform(gt), CE_None);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(gt[i], img.geoTransform[i]);
    OGRSpatialReference srs(ds->GetProjectionRef());
    EXPECT_TRUE(srs.IsGeographic());
    std::uint8_t px[3];
    int bands[3] = {1, 2, 3};
    ASSERT_EQ(ds->RasterIO(GF_Read, 10, 20, 1, 1, px, 1, 1, GDT_Byte, 3, bands, 3, 3, 1, nullptr), CE_None);
    const std::uint8_t* want = &img.rgb[(20 * 64 + 10) * 3];
    EXPECT_EQ(px[0], want[0]);
    EXPECT_EQ(px[2], want[2]);
    GDALClose(ds);
}

TEST(DemoMap, RefusesAnImageTooSmallToHoldAPixelGrid) {
    const DemoTerrain terrain;
    EXPECT_THROW(DemoMap(terrain).render(1, 50), IllegalArgumentException);
}
