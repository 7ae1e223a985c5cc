/*
 * Tests Terrain against small synthetic DEMs. The fixture builds a Terrain with a four-stop
 * gradient and a blue sea colour, adds it to the scene's world, and removes it again before it is
 * destroyed. Each test installs a DemCatalogue whose lambda gives a height per column and row. It
 * then sets the mesh resolution and area and checks the vertex grid, the ground height lookup,
 * rendered pixels and picking. The last tests count how often elevation blocks are cut from the
 * catalogue and how often the mesh is rebuilt after changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTProperties.h"
#include "World/Terrain.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;

// DEM: 0.01 degree cells from 6.9 E to 7.1 E and 46.1 N to 45.9 N.
constexpr double DEM_WEST = 6.9;
constexpr double DEM_NORTH = 46.1;
constexpr double DEM_CELL = 0.01;
constexpr int DEM_SIZE = 21;
const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);

// Colours are interpolated between stops. For example, 500 m lies halfway between green at 0 and
// (0.8, 0.4, 0.2) at 1000, giving (0.4, 0.7, 0.1).
GTColorGradient terrainGradient() {
    GTColorGradient g;
    g.addColor(GTColor(0, 1, 1), -500);
    g.addColor(GTColor(0, 1, 0), 0);
    g.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    g.addColor(GTColor(1, 1, 1), 3500);
    return g;
}

class TerrainTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The base SetUp may skip the test; then no terrain is made, and TearDown's null checks
        // cover that.
        if (IsSkipped()) return;
        terrain = std::make_unique<Terrain>(terrainGradient(), GTColor(0, 0, 1), world.get(), settings);
        world->add(terrain.get());
    }
    void TearDown() override {
        if (world && terrain) world->remove(terrain.get());
        terrain.reset();
    }
    const Terrain::vertex& vertexAt(int i, int j) const {
        // Index j + i * (subdivisionsX + 1): j runs fastest, so one i holds a run of subdivisionsX
        // + 1 vertices. At resolution 10, vertex (5, 5) is element 5 + 5 * 11 = 60.
        return terrain->getVertices()[static_cast<size_t>(j + i * (terrain->getSubdivisionsX() + 1))];
    }

    GTProperties settings;
    std::unique_ptr<Terrain> terrain;
};

TEST_F(TerrainTest, RegistersItsSettingsWithDefaults) {
    bool enable = true;
    float factor = 0, units = 0, factorSW = 1, unitsSW = 0;
    terrain->getPolygonOffsetParams(&enable, &factor, &units, &factorSW, &unitsSW);
    // Defaults: polygon offset off, factor 0.1 and units 50, with separate values 0 and 0.1 for
    // the second pair.
    EXPECT_FALSE(enable);
    EXPECT_FLOAT_EQ(factor, 0.1f);
    EXPECT_FLOAT_EQ(units, 50.0f);
    EXPECT_FLOAT_EQ(factorSW, 0.0f);
    EXPECT_FLOAT_EQ(unitsSW, 0.1f);
    EXPECT_EQ(terrain->getMeshResolution(), 100u);
    // No area has been set yet, so the bounding box is still invalid.
    EXPECT_FALSE(terrain->getBoundingBox().isValid());

    GTProperties stored;
    stored.set("MeshResolution", "40");
    stored.set("PolygonOffsetEnable", "1");
    // Stored properties override the defaults by name when the Terrain is constructed.
    Terrain other(terrainGradient(), GTColor(0, 0, 1), world.get(), stored);
    EXPECT_EQ(other.getMeshResolution(), 40u);
    // Null pointers are accepted for outputs the caller does not need.
    other.getPolygonOffsetParams(&enable, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(enable);

    // A resolution no machine could hold keeps the default instead of asking for gigabytes.
    for (const char* huge : {"100000", "4294967295"}) {
        GTProperties hostile;
        hostile.set("MeshResolution", huge);
        testing::internal::CaptureStderr();
        Terrain bounded(terrainGradient(), GTColor(0, 0, 1), world.get(), hostile);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("MeshResolution"), std::string::npos);
        EXPECT_EQ(bounded.getMeshResolution(), 100u) << huge;
        bounded.setMeshResolution(Terrain::MAX_MESH_RESOLUTION + 1);
        EXPECT_EQ(bounded.getMeshResolution(), 100u);
    }
}

TEST_F(TerrainTest, FlatAreaHasUpwardNormalsAndGradientColours) {
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 500; });
    terrain->setMeshResolution(10);
    terrain->setArea(AREA);
    ASSERT_TRUE(terrain->isAreaLoaded());
    // Resolution 10 gives 10 cells and so 11 vertices per side.
    ASSERT_EQ(terrain->getVertices().size(), 11u * 11u);
    for (const Terrain::vertex& v : terrain->getVertices()) {
        EXPECT_NEAR(v.nx, 0.0f, 1e-5);
        EXPECT_NEAR(v.ny, 0.0f, 1e-5);
        EXPECT_NEAR(v.nz, 1.0f, 1e-5);
        EXPECT_NEAR(v.r, 0.4f, 1e-4);  // 500 m on the terrain gradient
        EXPECT_NEAR(v.g, 0.7f, 1e-4);
        EXPECT_NEAR(v.b, 0.1f, 1e-4);
        EXPECT_NEAR(v.z, 500.0f * worldtest::Z_SCALE, 1e-2);
    }
    // Vertex (i, j): i from west to east, j from north to south.
    GTPoint nw = proj.project(GTCoordinates(46.05, 6.95));
    GTPoint se = proj.project(GTCoordinates(45.95, 7.05));
    EXPECT_NEAR(vertexAt(0, 0).x, nw.x, 0.5);
    EXPECT_NEAR(vertexAt(0, 0).y, nw.y, 0.5);
    EXPECT_NEAR(vertexAt(10, 10).x, se.x, 0.5);
    EXPECT_NEAR(vertexAt(10, 10).y, se.y, 0.5);
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 500.0f * worldtest::Z_SCALE);
}

TEST_F(TerrainTest, SlopeTiltsNormalsDownhill) {
    // Heights grow eastward by 100 m a cell: normals lean west.
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int c, int) { return 100 * c; });
    terrain->setMeshResolution(10);
    terrain->setArea(AREA);
    const Terrain::vertex& v = vertexAt(5, 5);
    EXPECT_LT(v.nx, -0.1f);
    EXPECT_NEAR(v.ny, 0.0f, 1e-3);
    EXPECT_GT(v.nz, 0.0f);
    // Normals are unit length even on a slope.
    EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f, 1e-4);
}

TEST_F(TerrainTest, SeaIsFlatAtZeroInSeaColour) {
    // Heights of -9999 are drawn as sea: flat at zero, in the blue sea colour, facing straight up.
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return -9999; });
    terrain->setMeshResolution(4);
    terrain->setArea(AREA);
    ASSERT_TRUE(terrain->isAreaLoaded());
    for (const Terrain::vertex& v : terrain->getVertices()) {
        EXPECT_FLOAT_EQ(v.z, 0.0f);
        EXPECT_FLOAT_EQ(v.b, 1.0f);
        EXPECT_FLOAT_EQ(v.g, 0.0f);
        EXPECT_NEAR(v.nz, 1.0f, 1e-5);
    }
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 0.0f);
}

TEST_F(TerrainTest, ResolutionOneIsOneCellAndZeroIsRefused) {
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 10; });
    terrain->setMeshResolution(1);
    // Zero is refused, so the earlier 1 stays; one cell needs 2 by 2 = 4 vertices.
    terrain->setMeshResolution(0);
    EXPECT_EQ(terrain->getMeshResolution(), 1u);
    terrain->setArea(AREA);
    EXPECT_EQ(terrain->getVertices().size(), 4u);
    // Compiling the list releases the grid.
    world->display();
    EXPECT_TRUE(terrain->getVertices().empty());
}

TEST_F(TerrainTest, WithoutElevationDataTheGroundIsGreenAtZero) {
    // No DemCatalogue exists in this test, so the area stays unloaded and the ground height is
    // zero.
    terrain->setArea(AREA);  // the catalogue holds no DEM
    EXPECT_FALSE(terrain->isAreaLoaded());
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 0.0f);
    lookAt(AREA);
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    const unsigned char* c = f.at(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2);
    EXPECT_EQ(c[0], 0);
    EXPECT_NEAR(c[1], 178, 1);  // 0.7 green, unlit
    EXPECT_EQ(c[2], 0);
    // From below the ground is visible too.
    world->setAngles(0, 180);
    world->display();
    f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    c = f.at(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2);
    EXPECT_NEAR(c[1], 178, 1);
}

TEST_F(TerrainTest, ZeroSizedAreaDrawsNothing) {
    // Zero width: nothing is drawn, so the centre pixel shows the background, whose green channel
    // is 128.
    terrain->setArea(GTRectangle(7, 46, 0, 0.1));
    lookAt(AREA);
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    EXPECT_NEAR(f.at(worldtest::VIEW_W / 2, worldtest::VIEW_H / 2)[1], 128, 1);
}

TEST_F(TerrainTest, DrawnWhereTheProjectionPutsIt) {
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 0; });
    terrain->setMeshResolution(20);
    terrain->setArea(AREA);
    // Look at a larger area, so that the block does not fill the view.
    lookAt(GTRectangle(6.9, 46.1, 0.2, 0.2));
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    GTPoint centre = proj.project(GTCoordinates(46.0, 7.0));
    worldtest::Pixel inside = worldtest::projectToWindow(centre.x, centre.y, 0);
    // Green (altitude 0), lit from above.
    EXPECT_GT(f.dominance(static_cast<int>(inside.x), static_cast<int>(inside.y), 1), 40);
    // 6.92 E, 46.08 N lies within the larger view but outside AREA, so it shows the grey
    // background.
    GTPoint outside = proj.project(GTCoordinates(46.08, 6.92));
    worldtest::Pixel out = worldtest::projectToWindow(outside.x, outside.y, 0);
    ASSERT_GE(out.x, 0);
    ASSERT_GE(out.y, 0);
    const unsigned char* bg = f.at(static_cast<int>(out.x), static_cast<int>(out.y));
    EXPECT_NEAR(bg[0], 128, 1);
    EXPECT_NEAR(bg[1], 128, 1);
    // The west edge of the block lies between the two.
    GTPoint edgeIn = proj.project(GTCoordinates(46.0, 6.952));
    // These points sit 0.002 degrees either side of the 6.95 E west edge; the one-pixel shifts
    // below push each sample further from the edge.
    GTPoint edgeOut = proj.project(GTCoordinates(46.0, 6.948));
    worldtest::Pixel pin = worldtest::projectToWindow(edgeIn.x, edgeIn.y, 0);
    worldtest::Pixel pout = worldtest::projectToWindow(edgeOut.x, edgeOut.y, 0);
    EXPECT_GT(f.dominance(static_cast<int>(pin.x) + 1, static_cast<int>(pin.y), 1, 0), 40);
    EXPECT_LT(f.dominance(static_cast<int>(pout.x) - 1, static_cast<int>(pout.y), 1, 0), 10);
}

TEST_F(TerrainTest, GetCoordinatesFindsTheGroundWithinAGridStep) {
    // A tilted plane: 20 m per cell eastward, 10 m per cell southward.
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE,
                     [](int c, int r) { return 1000 + 20 * c + 10 * r; });
    terrain->setMeshResolution(50);
    terrain->setArea(AREA);
    lookAt(AREA);
    world->setAngles(20, 30);  // an oblique view
    world->display();
    // At resolution 50 one mesh cell spans 0.1 / 50 = 0.002 degrees, which is the tolerance for
    // the recovered position.
    const double gridStep = AREA.width / 50;
    for (GTCoordinates g : {GTCoordinates(46.0, 7.0), GTCoordinates(46.02, 6.98), GTCoordinates(45.97, 7.03)}) {
        float ground = Elevation::shared().getElevation(g.lat, g.lon);
        GTPoint p = proj.project(g);
        // The true ground point is projected to a window pixel, and getCoordinates must map that
        // pixel back to the same place.
        worldtest::Pixel px = worldtest::projectToWindow(p.x, p.y, ground * worldtest::Z_SCALE);
        GTCoordinates found =
            world->getCoordinates(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
        ASSERT_TRUE(found.posValid()) << g;
        EXPECT_NEAR(found.lat, g.lat, gridStep) << g;
        EXPECT_NEAR(found.lon, g.lon, gridStep) << g;
        EXPECT_NEAR(found.alt, ground, 20.0) << g;
    }
    // A click on the terrain picks nothing.
    GTPoint c = proj.project(GTCoordinates(46.0, 7.0));
    worldtest::Pixel px = worldtest::projectToWindow(c.x, c.y, 1200 * worldtest::Z_SCALE);
    // Selecting at a pixel on the terrain returns no hits, so the terrain is not a pickable
    // object.
    EXPECT_EQ(world->select(static_cast<int>(px.x), static_cast<int>(px.y)).getCount(), 0);
}

TEST_F(TerrainTest, GetCoordinatesOverBackgroundUnprojectsAtTheFarPlane) {
    world->setDistance(1000);
    // No terrain data is installed and pixel (2, 2) lies near a corner, so only background is
    // under it.
    GTCoordinates far = world->getCoordinates(2, 2);
    ASSERT_TRUE(far.posValid());
    GTPoint p = proj.project(far);
    // Far away from the centre, deep below (the far plane is 2,000 km off).
    EXPECT_GT(std::hypot(p.x, p.y), 100000.0);
}

}  // namespace

namespace {

TEST_F(TerrainTest, RebuildsCutTheSameAreaOnlyOnce) {
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 300; });
    terrain->setMeshResolution(8);
    terrain->setArea(AREA);
    // Elevation::shared keeps one buffer per cut block, so the buffer count shows how many cuts
    // were made.
    const size_t blocks = Elevation::shared().getBuffers().size();
    ASSERT_GE(blocks, 1u);
    world->setVerticalScale(2);
    world->setProjection(&proj);
    terrain->setColorGradient(terrainGradient());
    terrain->setMeshResolution(12);
    // A vertical scale, projection, gradient or resolution change rebuilds from the block already
    // cut.
    EXPECT_EQ(Elevation::shared().getBuffers().size(), blocks);
    // The new scale still reaches the mesh.
    EXPECT_NEAR(terrain->getVertices().front().z, 300.0f * 2, 1e-2);
    terrain->setArea(GTRectangle(6.96, 46.04, 0.08, 0.08));
    // A different area needs exactly one new block.
    EXPECT_EQ(Elevation::shared().getBuffers().size(), blocks + 1);
}

// Every change marks the ground stale: a run of them builds it once, before the next frame,
// and that frame shows them all. The height under a position needs only the new block.
TEST_F(TerrainTest, SeveralChangesInARowRebuildOnceBeforeTheNextFrame) {
    // Height rises 10 m per cell eastward, so each case's centre has a distinct, predictable
    // height.
    DemCatalogue dem(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int c, int) { return 1000 + 10 * c; });
    const GTRectangle west(6.91, 46.08, 0.06, 0.06), east(7.0, 46.0, 0.08, 0.08);
    terrain->setArea(west);
    lookAt(GTRectangle(DEM_WEST, DEM_NORTH, 0.2, 0.2));
    world->display();
    struct Case {
        Terrain::Detail detail;
        GTRectangle area, other;
        GTColor colour;
        int channel;
    };
    // The first case switches to Full detail on the east area; the second returns to Grid detail
    // on the west area.
    for (const Case& c :
         {Case{Terrain::Full, east, west, GTColor(1, 0, 0), 0}, Case{Terrain::Grid, west, east, GTColor(0, 0, 1), 2}}) {
        // Both counters accumulate across cases, so each case measures from its own starting
        // values.
        const unsigned rebuilds = terrain->getRebuildCount();
        const size_t blocks = Elevation::shared().getBuffers().size();
        GTColorGradient plain;
        plain.addColor(c.colour, 0);
        terrain->setDetail(c.detail);
        terrain->setColorGradient(plain);
        terrain->setSeaColor(GTColor(1, 1, 0));
        terrain->setArea(c.area);
        terrain->setMeshResolution(c.detail == Terrain::Grid ? 30 : 40);
        world->setVerticalScale(worldtest::Z_SCALE);
        world->setProjection(&proj);
        // The block of the new area is cut at once, the ground is not built yet. The centre of
        // the new area lies outside the old one: its height needs the new block.
        EXPECT_EQ(terrain->getRebuildCount(), rebuilds) << c.detail;
        EXPECT_EQ(Elevation::shared().getBuffers().size(), blocks + 1) << c.detail;
        const GTCoordinates middle(c.area.y - c.area.height / 2, c.area.x + c.area.width / 2);
        // Example for the east area: its middle is 45.96 N, 7.04 E, which is column (7.04 - 6.9) /
        // 0.01 = 14, giving 1140 m. For the west area the middle is 6.94 E, column 4, giving 1040
        // m.
        const float ground = 1000.0f + 10.0f * static_cast<float>((middle.lon - DEM_WEST) / DEM_CELL);
        // Asking for the height does not trigger the pending rebuild; the next check confirms the
        // count is unchanged.
        EXPECT_NEAR(terrain->getGroundZValue(middle), ground * worldtest::Z_SCALE, 0.1f) << c.detail;
        EXPECT_EQ(terrain->getRebuildCount(), rebuilds) << c.detail;

        world->display();
        EXPECT_EQ(terrain->getRebuildCount(), rebuilds + 1) << c.detail;
        // Triangles are counted as drawn only in Full detail.
        EXPECT_EQ(terrain->getTrianglesDrawn() > 0, c.detail == Terrain::Full);
        const worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        const GTPoint in = proj.project(middle);
        const worldtest::Pixel pin = worldtest::projectToWindow(in.x, in.y, ground * worldtest::Z_SCALE);
        EXPECT_GT(f.dominance(static_cast<int>(pin.x), static_cast<int>(pin.y), c.channel), 40) << c.detail;
        // The previous area is no longer drawn, so its centre shows background grey.
        const GTPoint out = proj.project(GTCoordinates(c.other.y - c.other.height / 2, c.other.x + c.other.width / 2));
        const worldtest::Pixel pout = worldtest::projectToWindow(out.x, out.y, 0);
        EXPECT_NEAR(f.at(static_cast<int>(pout.x), static_cast<int>(pout.y))[1], 128, 1) << c.detail;
        // A second frame with no change in between must neither rebuild nor cut again.
        world->display();
        EXPECT_EQ(terrain->getRebuildCount(), rebuilds + 1) << c.detail;
        EXPECT_EQ(Elevation::shared().getBuffers().size(), blocks + 1) << c.detail;
    }
}

// A change of the catalogue itself has the same area cut again at the next read.
TEST_F(TerrainTest, NewElevationDataIsReadAtTheSameArea) {
    auto dem =
        std::make_unique<DemCatalogue>(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 500; });
    terrain->setArea(AREA);
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 500.0f * worldtest::Z_SCALE);
    // Dropping the catalogue leaves the area unloaded.
    dem.reset();
    EXPECT_FALSE(terrain->isAreaLoaded());
    dem =
        std::make_unique<DemCatalogue>(DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 800; });
    // A new catalogue is read at the next height query, and the mesh picks up the new height too.
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 800.0f * worldtest::Z_SCALE);
    EXPECT_NEAR(terrain->getVertices().front().z, 800.0f * worldtest::Z_SCALE, 1e-2);
}

TEST_F(TerrainTest, UnreadableElevationFileLeavesFlatGround) {
    testsupport::TempDir dir;
    worldtest::writeDem(dir, "short", DEM_WEST, DEM_NORTH, DEM_CELL, DEM_SIZE, DEM_SIZE, [](int, int) { return 700; });
    // Truncating the file to 100 bytes leaves its grid incomplete.
    std::filesystem::resize_file(dir.path() / "short.dem", 100);  // the grid is cut short
    Elevation::shared().clearBuffers();
    Elevation::shared().scanDir(dir.path().string());
    // The unreadable file must neither throw nor load; the ground falls back to flat zero.
    EXPECT_NO_THROW(terrain->setArea(AREA));
    EXPECT_FALSE(terrain->isAreaLoaded());
    EXPECT_FLOAT_EQ(terrain->getGroundZValue(GTCoordinates(46.0, 7.0)), 0.0f);
    testsupport::TempDir empty;
    testsupport::writeFile(empty.path() / "none.txt", "no DEM here\n");
    Elevation::shared().scanDir(empty.path().string());
}

}  // namespace
