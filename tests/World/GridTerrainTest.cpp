#include "World/GridTerrain.h"

#include <gtest/gtest.h>

#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);

GTColorGradient ramp() {
    GTColorGradient g;
    g.addColor(GTColor(0, 0, 0), 0);
    g.addColor(GTColor(1, 1, 1), 1000);
    return g;
}

class GridTerrainTest : public SceneTest {
  protected:
    TerrainSurfaceSettings settings(bool heightsLoaded, unsigned resolution) const {
        TerrainSurfaceSettings s;
        s.area = AREA;
        s.heightsLoaded = heightsLoaded;
        s.projection = &proj;
        s.verticalScale = 3.0f;  // not the scene's: the grid takes what it is given
        s.gradient = ramp();
        s.sea = GTColor(0, 0, 1);
        s.meshResolution = resolution;
        return s;
    }
};

// The grid samples what the settings say, whatever the catalogue or the scene hold.
TEST_F(GridTerrainTest, SamplesTheSettingsItIsGiven) {
    DemCatalogue dem(6.9, 46.1, 0.01, 21, 21, [](int, int) { return 600; });
    ASSERT_TRUE(Elevation::shared().loadArea(AREA));
    GridTerrain grid;
    ASSERT_TRUE(grid.build(settings(true, 4)));
    ASSERT_EQ(grid.subdivisions(), 4);
    ASSERT_EQ(grid.vertices().size(), 25u);
    for (const TerrainVertex& v : grid.vertices()) {
        EXPECT_NEAR(v.z, 600.0f * 3.0f, 1e-2);
        EXPECT_NEAR(v.r, 0.6f, 1e-4);
        EXPECT_NEAR(v.nz, 1.0f, 1e-5);
    }
    const GTPoint se = proj.project(GTCoordinates(45.95, 7.05));
    EXPECT_NEAR(grid.vertices().back().x, se.x, 0.5);
    EXPECT_NEAR(grid.vertices().back().y, se.y, 0.5);

    // Without heights, the flat ground is one quad of the area on a coarse grid.
    ASSERT_TRUE(grid.build(settings(false, 4)));
    EXPECT_EQ(grid.subdivisions(), GridTerrain::FLAT_MAP_SUBDIVISIONS);
    EXPECT_TRUE(grid.vertices().empty());

    // Without a projection there is nothing to place.
    TerrainSurfaceSettings unplaced = settings(true, 4);
    unplaced.projection = nullptr;
    ASSERT_TRUE(grid.build(unplaced));
    EXPECT_TRUE(grid.vertices().empty());
}

TEST_F(GridTerrainTest, ClearedGridDrawsNothing) {
    GridTerrain grid;
    worldtest::SurfaceInScene drawn(grid);
    world->add(&drawn);
    lookAt(AREA);
    auto centre = [&] {
        world->display();
        return worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H)
            .at(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2)[1];
    };
    grid.build(settings(false, 4));
    EXPECT_NEAR(centre(), 178, 1);  // the flat green ground, unlit
    grid.clear();
    EXPECT_NEAR(centre(), 128, 1);  // the background
    grid.build(settings(false, 4));
    EXPECT_NEAR(centre(), 178, 1);
    world->remove(&drawn);
}

}  // namespace
