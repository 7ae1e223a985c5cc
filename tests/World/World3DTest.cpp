#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Elevation/Elevation.h"
#include "World/SVOpenGLInterface.h"
#include "World/World3D.h"
#include "World/WorldObject.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::SceneTest;

class CountingHost : public SVOpenGLInterface {
  public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Records what the scene tells it.
class ProbeObject : public WorldObject {
  public:
    void render() const override { ++renders; }
    GTCube getBoundingBox() const override { return GTCube(); }
    void zScaleChanged(float o, float n) override { scales.push_back({o, n}); }
    void projectionChanged(const GTProjection&) override { ++projections; }
    mutable int renders = 0;
    int projections = 0;
    std::vector<std::pair<float, float>> scales;
};

class World3DState : public ::testing::Test {
  protected:
    World3DState() : world(&proj, 5.0f) { host.setOpenGLObject(&world); }
    void SetUp() override {
        if (!ctx.valid()) GTEST_SKIP() << "no OpenGL context: " << ctx.error();
    }
    OffscreenGLContext ctx{64, 64};
    GTCylindricalEquidistantProjection proj{GTCoordinates(46.0, 7.0, 0.0)};
    World3D world;
    CountingHost host;
};

TEST_F(World3DState, RedrawRequestsCollapseIntoOneRefresh) {
    EXPECT_EQ(world.getOpenGLInterface(), &host);
    world.setNeedsDisplay(true);
    world.setNeedsDisplay(false);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_FALSE(world.isDynamic());
    world.displayDynamic();
    EXPECT_FALSE(world.getNeedsDisplay());

    world.setNeedsDisplay(false);
    world.setNeedsDisplay(true);
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_FALSE(world.isDynamic());
    world.displayDynamic();

    world.setNeedsDisplay(true);
    EXPECT_TRUE(world.isDynamic());
    EXPECT_EQ(host.refreshes, 3);
}

TEST_F(World3DState, EraseLineWithoutLineDoesNotRedraw) {
    world.eraseLine();
    EXPECT_EQ(host.refreshes, 0);
    world.drawLine(GTCoordinates(46, 7, 100), GTCoordinates(46.1, 7.1, 200));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(world.isDynamic());
    world.displayDynamic();
    world.eraseLine();
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_FALSE(world.isDrawingLine());
}

TEST_F(World3DState, RotateWrapsOnlyThetaUpAndPhiDown) {
    world.rotate(0, -30);
    EXPECT_FLOAT_EQ(world.getView().phi, 350.0f);
    world.setAngles(0, 0);
    world.rotate(1080, 0);
    EXPECT_FLOAT_EQ(world.getView().theta, 0.0f);
    world.setAngles(0, 0);
    world.rotate(-30, 1200);  // theta may go negative, phi above 360
    EXPECT_FLOAT_EQ(world.getView().theta, -10.0f);
    EXPECT_FLOAT_EQ(world.getView().phi, 400.0f);
}

TEST_F(World3DState, ZoomChangesDistanceByPercent) {
    world.setDistance(1000);
    world.zoom(-50);
    EXPECT_FLOAT_EQ(world.getView().distance, 500.0f);
    world.zoom(100);
    EXPECT_FLOAT_EQ(world.getView().distance, 1000.0f);
}

TEST_F(World3DState, TranslateFollowsDistanceAndTurnsWithTheView) {
    world.setDistance(5000);
    world.translate(50, 0, 0);  // a = 500, u = 500
    EXPECT_NEAR(world.getView().centerX, -500.0f, 1e-3);
    EXPECT_NEAR(world.getView().centerY, 0.0f, 1e-3);
    world.setCenter(0, 0, 0);
    world.setAngles(90, 0);
    world.translate(50, 0, 0);  // turned a quarter: x movement becomes y
    EXPECT_NEAR(world.getView().centerX, 0.0f, 1e-2);
    EXPECT_NEAR(world.getView().centerY, 500.0f, 1e-2);
    world.translate(0, 0, 10);
    EXPECT_NEAR(world.getView().centerZ, 100.0f, 1e-3);
}

TEST_F(World3DState, VerticalScaleAndProjectionReachEveryObject) {
    ProbeObject a, b;
    b.setVisible(false);
    world.add(&a);
    world.add(&b);
    EXPECT_EQ(a.getWorld(), &world);
    world.setVerticalScale(3);
    ASSERT_EQ(b.scales.size(), 1u);
    EXPECT_FLOAT_EQ(b.scales[0].first, 5.0f);
    EXPECT_FLOAT_EQ(b.scales[0].second, 3.0f);
    world.setProjection(&proj);
    EXPECT_EQ(a.projections, 1);
    EXPECT_EQ(b.projections, 1);
    world.remove(&a);
    world.remove(&b);
    EXPECT_TRUE(world.getObjects().empty());
}

TEST_F(World3DState, OnlyInterpolationChangesFromTheCatalogueRedraw) {
    ProbeObject a;
    world.add(&a);
    world.update(&Elevation::shared(), "");
    EXPECT_TRUE(a.scales.empty());
    EXPECT_EQ(host.refreshes, 0);
    Elevation::shared().setInterpolation(Elevation::Bilinear);
    Elevation::shared().setInterpolation(Elevation::Bicubic);
    ASSERT_FALSE(a.scales.empty());
    EXPECT_FLOAT_EQ(a.scales[0].first, 5.0f);
    EXPECT_FLOAT_EQ(a.scales[0].second, 5.0f);
    EXPECT_EQ(host.refreshes, 1);
    world.remove(&a);
}

TEST_F(World3DState, CenterOnPositionUsesScaledAltitude) {
    world.setCenter(GTCoordinates(46.0, 7.0, 200));
    EXPECT_NEAR(world.getView().centerX, 0.0f, 1e-3);
    EXPECT_NEAR(world.getView().centerY, 0.0f, 1e-3);
    EXPECT_NEAR(world.getView().centerZ, 1000.0f, 1e-3);
    world.setCenter(GTCoordinates(46.0, 7.0));  // no terrain: on the ground at 0
    EXPECT_FLOAT_EQ(world.getView().centerZ, 0.0f);
}

TEST_F(SceneTest, CenterAroundFitsTheLargerExtent) {
    // Square area 1000 m wide on a viewport wider than high: e = 1000.
    world->setDisplaySize(400, 200);
    world->centerAround(GTRectangle(-500, 500, 1000, 1000));
    EXPECT_FLOAT_EQ(world->getClipNear(), 1.0f);
    EXPECT_FLOAT_EQ(world->getClipFar(), 20000.0f);
    EXPECT_NEAR(world->getView().distance, 1000 * 1.1 / std::sin(45 * 0.017453292), 0.01);
    EXPECT_FLOAT_EQ(world->getView().centerX, 0.0f);
    EXPECT_FLOAT_EQ(world->getView().centerY, 0.0f);
    // A wide area on the same viewport is measured by its width.
    world->centerAround(GTRectangle(0, 0, 4000, 1000));
    EXPECT_FLOAT_EQ(world->getClipNear(), 2.0f);
    EXPECT_FLOAT_EQ(world->getView().centerX, 2000.0f);
    EXPECT_FLOAT_EQ(world->getView().centerY, -500.0f);
    int w = 0, h = 0;
    world->getDisplaySize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
}

TEST_F(SceneTest, PickingEmptyBackgroundFindsNothing) {
    world->setDistance(1000);
    SelectionResult r = world->select(10, 10);
    EXPECT_EQ(r.getCount(), 0);
    EXPECT_EQ(r.getWorldObject(), nullptr);
    EXPECT_TRUE(std::isnan(r.position.lat));
}

TEST_F(SceneTest, DisplayClearsToTheBackgroundColour) {
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    EXPECT_NEAR(f.at(5, 5)[0], 128, 1);
    EXPECT_NEAR(f.at(5, 5)[1], 128, 1);
    EXPECT_NEAR(f.at(5, 5)[2], 128, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

TEST_F(SceneTest, LinkLineJoinsTheTwoPositionsInTheOverlay) {
    const GTRectangle area(6.95, 46.05, 0.1, 0.1);
    lookAt(area);
    const float green[3] = {0, 1, 0};
    world->setSelectionColor(green);
    GTCoordinates a(46.0, 6.97, 1000), b(46.0, 7.03, 1000);
    world->drawLine(a, b);
    EXPECT_TRUE(world->isDynamic());
    world->display();
    world->displayDynamic();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    GTPoint mid = proj.project(GTCoordinates(46.0, 7.0));
    worldtest::Pixel px = worldtest::projectToWindow(mid.x, mid.y, 1000 * worldtest::Z_SCALE);
    EXPECT_GT(f.dominance(static_cast<int>(px.x), static_cast<int>(px.y), 1), 60);
    // Ends without altitude lie on the ground, at 0 without terrain.
    world->drawLine(GTCoordinates(46.0, 6.97), GTCoordinates(46.0, 7.03));
    world->display();
    world->displayDynamic();
    f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    worldtest::Pixel ground = worldtest::projectToWindow(mid.x, mid.y, 0);
    EXPECT_GT(f.dominance(static_cast<int>(ground.x), static_cast<int>(ground.y), 1), 60);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
