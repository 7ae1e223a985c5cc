#include <gtest/gtest.h>

#include <cmath>

#include "Toolkit/Color.h"
#include "World/RouteRender.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::SceneTest;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);
const GTColor LEGS(1, 0, 0), CLOSING(0, 0, 1);

class RouteRenderTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        render.setWorld(world.get());
        world->add(&render);
        lookAt(AREA);
    }
    void TearDown() override {
        if (world) world->remove(&render);
    }
    worldtest::Pixel pixelOf(const GTCoordinates& c) const {
        const GTPoint p = render.scenePoint(c, true);
        return worldtest::projectToWindow(p.x, p.y, p.z);
    }
    RouteRender render{LEGS, CLOSING, 3.0f};
};

TEST_F(RouteRenderTest, DrawsTheLegsOfAClosedRouteAndItsDashedClosing) {
    // A triangle over the area, closed by a gap south of its first corner.
    const GTCoordinates a(45.97, 6.97, 1500), b(46.03, 7.0, 1500), c(45.97, 7.03, 1500);
    render.setRoute({a, b, c}, true);
    render.setClosing(GTCoordinates(45.965, 6.975, 1500), GTCoordinates(45.96, 6.99, 1500));
    world->display();
    const worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    auto middle = [&](const GTCoordinates& p, const GTCoordinates& q) {
        return GTCoordinates((p.lat + q.lat) / 2, (p.lon + q.lon) / 2, 1500);
    };
    // Each leg, the closing leg from c back to a included, is drawn in the legs' colour.
    for (const GTCoordinates& m : {middle(a, b), middle(b, c), middle(c, a)}) {
        const worldtest::Pixel px = pixelOf(m);
        EXPECT_GT(f.dominance(static_cast<int>(px.x), static_cast<int>(px.y), 0, 2), 100) << m.lat << "," << m.lon;
    }
    // The closing gap in its own colour, dashed; the centre of the triangle stays empty.
    int blue = 0;
    for (int k = 0; k <= 10; ++k) {
        const worldtest::Pixel px = pixelOf(GTCoordinates(45.965 - 0.0005 * k, 6.975 + 0.0015 * k, 1500));
        blue += f.dominance(static_cast<int>(px.x), static_cast<int>(px.y), 2, 1) > 100;
    }
    EXPECT_GE(blue, 3);
    EXPECT_LE(blue, 9);
    const worldtest::Pixel inside = pixelOf(GTCoordinates(45.99, 7.0, 1500));
    EXPECT_LT(f.dominance(static_cast<int>(inside.x), static_cast<int>(inside.y), 0, 2), 50);

    const GTCube box = render.getBoundingBox();
    EXPECT_DOUBLE_EQ(box.corner.x, 6.97);
    EXPECT_DOUBLE_EQ(box.corner.y, 46.03);
    EXPECT_NEAR(box.width, 0.06, 1e-12);
}

TEST_F(RouteRenderTest, AnOpenRouteDrawsNoLegBackAndAnEmptyOneNothing) {
    const GTCoordinates a(45.97, 6.97, 1500), b(46.03, 7.0, 1500), c(45.97, 7.03, 1500);
    render.setRoute({a, b, c}, false);
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    const worldtest::Pixel back = pixelOf(GTCoordinates(45.97, 7.0, 1500));
    EXPECT_LT(f.dominance(static_cast<int>(back.x), static_cast<int>(back.y), 0, 1), 50);

    render.setRoute({}, false);
    EXPECT_FALSE(render.getBoundingBox().isValid());
    world->display();
    f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    const worldtest::Pixel leg = pixelOf(GTCoordinates(46.0, 6.985, 1500));
    EXPECT_LT(f.dominance(static_cast<int>(leg.x), static_cast<int>(leg.y), 0, 2), 50);
}

}  // namespace
