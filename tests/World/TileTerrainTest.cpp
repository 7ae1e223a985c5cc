#include "World/TileTerrain.h"

#include <gtest/gtest.h>

#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);

class TileTerrainTest : public SceneTest {
  protected:
    TerrainSurfaceSettings settings() const {
        TerrainSurfaceSettings s;
        s.area = AREA;
        s.heightsLoaded = true;
        s.projection = &proj;
        s.verticalScale = worldtest::Z_SCALE;
        s.gradient.addColor(GTColor(1, 0, 0), 0);
        s.sea = GTColor(0, 0, 1);
        return s;
    }
};

// The tiles show only ground the catalogue holds heights for, and only once placed.
TEST_F(TileTerrainTest, BuildsOnlyWhereTheCatalogueHasHeights) {
    DemCatalogue dem(6.9, 46.1, 0.001, 201, 201, [](int c, int r) { return 400 + c + r; });
    ASSERT_TRUE(Elevation::shared().loadArea(AREA));
    TileTerrain tiles;
    TerrainSurfaceSettings without = settings();
    without.heightsLoaded = false;
    EXPECT_FALSE(tiles.build(without));
    TerrainSurfaceSettings unplaced = settings();
    unplaced.projection = nullptr;
    EXPECT_FALSE(tiles.build(unplaced));
    EXPECT_TRUE(tiles.build(settings()));
    EXPECT_FALSE(tiles.pending());  // nothing asked for before a frame
}

TEST_F(TileTerrainTest, DrawsTheTilesThenNothingOnceCleared) {
    DemCatalogue dem(6.9, 46.1, 0.001, 201, 201, [](int c, int r) { return 400 + c + r; });
    ASSERT_TRUE(Elevation::shared().loadArea(AREA));
    TileTerrain tiles;
    worldtest::SurfaceInScene drawn(tiles);
    world->add(&drawn);
    lookAt(AREA);
    ASSERT_TRUE(tiles.build(settings()));
    world->display();
    EXPECT_GT(tiles.trianglesDrawn(), 0);
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    EXPECT_GT(f.dominance(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2, 0), 40);  // red ground, lit
    for (int round = 0; tiles.pending() && round < 64; ++round) {
        tiles.waitUntilBuilt();
        world->display();
    }
    EXPECT_FALSE(tiles.pending());
    tiles.clear();
    world->display();
    EXPECT_EQ(tiles.trianglesDrawn(), 0);
    f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    EXPECT_NEAR(f.at(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2)[1], 128, 1);
    world->remove(&drawn);
}

}  // namespace
