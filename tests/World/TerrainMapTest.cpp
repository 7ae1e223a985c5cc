/*
 * Checks that a map texture draped on the terrain shows up where its geotransform places it, both
 * with and without elevation data. An in-memory GDAL raster covering AREA is painted red in its
 * western half and blue in its eastern half. Each case attaches the raster as a decal texture,
 * renders the scene, and reads back pixels at 6.97 E and 7.03 E, either side of the area's 7.0 E
 * centre line. With a DEM the ground is 1000 m scaled by Z_SCALE; without one it lies at height
 * zero.
 */
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <vector>

#include "SVClasses/GdalSetup.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTProperties.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);
constexpr int MAP_SIZE = 64;

// A map over AREA whose western half is red and eastern half blue.
GDALDatasetPtr twoColourMap() {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!mem) return nullptr;
    GDALDatasetPtr ds(mem->Create("", MAP_SIZE, MAP_SIZE, 3, GDT_Byte, nullptr));
    // GDAL geotransform with the origin at the area's north-west corner. The pixel height is
    // negative because rows run southward. Each pixel is 0.1 / 64 = 0.0015625 degrees, so column
    // 32 starts exactly at 7.0 E.
    double transform[6] = {AREA.x, AREA.width / MAP_SIZE, 0, AREA.y, 0, -AREA.height / MAP_SIZE};
    ds->SetGeoTransform(transform);
    std::vector<unsigned char> band(MAP_SIZE * MAP_SIZE);
    for (int b = 1; b <= 3; ++b) {
        for (int y = 0; y < MAP_SIZE; ++y) {
            for (int x = 0; x < MAP_SIZE; ++x) {
                bool west = x < MAP_SIZE / 2;
                // Band 1 (red) is 255 in columns 0 to 31 and band 3 (blue) is 255 in columns 32 to
                // 63; band 2 stays 0 everywhere.
                band[static_cast<size_t>(y * MAP_SIZE + x)] = (b == 1 && west) || (b == 3 && !west) ? 255 : 0;
            }
        }
        // Writes the whole 64 by 64 buffer at once; zero pixel and line spacing let GDAL assume a
        // packed buffer. A failed write returns null, which the test's ASSERT_TRUE catches.
        if (ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, MAP_SIZE, MAP_SIZE, band.data(), MAP_SIZE, MAP_SIZE,
                                           GDT_Byte, 0, 0) != CE_None) {
            return nullptr;
        }
    }
    return ds;
}

class TerrainMapTest : public SceneTest {};

TEST_F(TerrainMapTest, DrapedMapLiesWhereItsGeotransformPutsIt) {
    GDALDatasetPtr map = twoColourMap();
    ASSERT_TRUE(map);
    GTProperties settings;
    GTColorGradient g;
    g.addColor(GTColor(0, 1, 0), 0);
    Terrain terrain(g, GTColor(0, 0, 1), world.get(), settings);
    world->add(&terrain);
    lookAt(GTRectangle(6.9, 46.1, 0.2, 0.2));
    GTPoint west = proj.project(GTCoordinates(46.0, 6.97));
    GTPoint east = proj.project(GTCoordinates(46.0, 7.03));

    struct Case {
        bool withDem;
        Terrain::Detail detail;
    };
    // Three cases: the DEM with Grid detail, the DEM with Full detail, and no DEM with Grid
    // detail.
    for (const Case c : {Case{true, Terrain::Grid}, Case{true, Terrain::Full}, Case{false, Terrain::Grid}}) {
        const bool withDem = c.withDem;
        std::unique_ptr<DemCatalogue> dem;
        // 21 by 21 samples 0.01 degrees apart from 6.9 E, 46.1 N, all at 1000 m. The catalogue is
        // destroyed at the end of each iteration, so the no-DEM case sees none.
        if (withDem) dem = std::make_unique<DemCatalogue>(6.9, 46.1, 0.01, 21, 21, [](int, int) { return 1000; });
        const double groundZ = withDem ? 1000 * worldtest::Z_SCALE : 0;
        Texture texture(map.get(), Texture::Decal, false);
        terrain.setDetail(c.detail);
        terrain.setMeshResolution(20);
        terrain.setArea(AREA);
        terrain.setMap(&texture);
        // The area counts as loaded only when elevation data was found for it, so this is true
        // just in the DEM cases.
        EXPECT_EQ(terrain.isAreaLoaded(), withDem);
        lookAt(GTRectangle(6.9, 46.1, 0.2, 0.2));
        world->display();
        worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        worldtest::Pixel pw = worldtest::projectToWindow(west.x, west.y, groundZ);
        worldtest::Pixel pe = worldtest::projectToWindow(east.x, east.y, groundZ);
        // Channel 0 (red) must dominate at the western point and channel 2 (blue) at the eastern
        // one; the streamed values label which case failed.
        EXPECT_GT(f.dominance(static_cast<int>(pw.x), static_cast<int>(pw.y), 0, 0), 150) << withDem << c.detail;
        EXPECT_GT(f.dominance(static_cast<int>(pe.x), static_cast<int>(pe.y), 2, 0), 150) << withDem << c.detail;
        // The Texture lives only for this iteration, so it is detached before it goes out of
        // scope.
        terrain.setMap(nullptr);
        world->display();  // the list no longer refers to the texture
    }
    world->remove(&terrain);
    // Any GL error raised during all three cases would still be pending here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
