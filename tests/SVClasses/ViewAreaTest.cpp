#include "SVClasses/ViewArea.h"

#include "SVClasses/ViewTestObjects.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/GTProperties.h"
#include "World/OffscreenGLContext.h"
#include "World/Terrain.h"
#include "World/World3D.h"
#include "World/WorldObject.h"
#include "World/WorldTestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

using viewtest::BoxObject;
using viewtest::Recorder;

namespace {

void expectRectangle(const GTRectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

}  // namespace

// The area alone: a scene with its terrain, an object list and an enlargement of its own.
class ViewAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.add(&terrain);
        notices.addObserver(&rec);
    }

    void add(BoxObject& obj) {
        objects.push_back(&obj);
        area.updateBoundingBox();
    }

    GTProperties props{"", false};
    GTCylindricalEquidistantProjection sceneProj;
    World3D world{&sceneProj, 5.0f};
    Terrain terrain{GTColorGradient(), GTColor(0, 0, 1), &world, props};
    std::list<WorldObject*> objects;
    float enlargement = 0.1f;
    GTObservable notices;
    Recorder rec;
    ViewArea area{world, terrain, objects, enlargement, notices};
};

// Width and height of the box or, for a point, 0.1 degree; then the enlargement on every side.
TEST_F(ViewAreaTest, AreaIsTheBoxGrownByTheEnlargement) {
    struct Case {
        GTCube box;
        float enlargement;
        double x, y, w, h;
    };
    const std::vector<Case> cases = {
        {GTCube(6, 46, 0, 2, 1, 0), 0.0f, 6, 46, 2, 1},
        {GTCube(6, 46, 0, 2, 1, 0), 0.5f, 5, 46.5, 4, 2},
        {GTCube(6, 45, 0, 0, 0, 0), 0.1f, 5.94, 45.06, 0.12, 0.12},
        {GTCube(6, 45, 0, 0, 1, 0), 0.0f, 5.95, 45, 0.1, 1},  // a north-south line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enlargement);
        GTProperties p{"", false};
        World3D w{&sceneProj, 5.0f};
        Terrain t{GTColorGradient(), GTColor(0, 0, 1), &w, p};
        std::list<WorldObject*> list;
        BoxObject obj(c.box);
        list.push_back(&obj);
        float f = c.enlargement;
        ViewArea a{w, t, list, f, notices};
        a.updateBoundingBox();
        expectRectangle(a.getDisplayedArea(), c.x, c.y, c.w, c.h);
        expectRectangle(t.getArea(), c.x, c.y, c.w, c.h);
    }
}

TEST_F(ViewAreaTest, FirstValidBoxCentresTheProjectionForGood) {
    BoxObject empty{GTCube()};
    add(empty);
    EXPECT_FALSE(area.isProjectionInitialized());
    EXPECT_TRUE(rec.changes.empty());

    BoxObject first(GTCube(6, 46, 0, 1, 1, 0));
    add(first);
    ASSERT_TRUE(area.isProjectionInitialized());
    EXPECT_NEAR(area.getProjection().getProjectionCenter().getLat(), 45.5, 1e-9);
    EXPECT_NEAR(area.getProjection().getProjectionCenter().getLon(), 6.5, 1e-9);
    EXPECT_TRUE(terrain.isVisible());
    EXPECT_EQ(rec.changes, (std::vector<std::string>{"AREA_CHANGED"}));

    // A box inside the first changes nothing and says nothing.
    BoxObject inside(GTCube(6.2, 45.8, 0, 0.1, 0.1, 0));
    add(inside);
    EXPECT_EQ(rec.changes.size(), 1u);

    BoxObject far(GTCube(10, 50, 0, 1, 1, 0));
    add(far);
    EXPECT_NEAR(area.getProjection().getProjectionCenter().getLat(), 45.5, 1e-9);
    expectRectangle(area.getBoundingBox(), 6, 50, 5, 5);
    EXPECT_EQ(rec.changes.size(), 2u);

    // With no object left the terrain hides; the area and the centre stay, nobody is told.
    objects.clear();
    area.updateBoundingBox();
    EXPECT_FALSE(terrain.isVisible());
    EXPECT_NEAR(area.getDisplayedArea().width, 6, 1e-6);
    EXPECT_NEAR(area.getProjection().getProjectionCenter().getLon(), 6.5, 1e-9);
    EXPECT_EQ(rec.changes.size(), 2u);
}

TEST_F(ViewAreaTest, AnAreaSetByHandLastsUntilTheObjectsMove) {
    BoxObject first(GTCube(6, 46, 0, 1, 1, 0));
    add(first);
    const GTRectangle chosen(7, 47, 0.5, 0.25);
    area.setDisplayedArea(chosen);
    expectRectangle(terrain.getArea(), 7, 47, 0.5, 0.25);
    EXPECT_EQ(rec.changes.back(), "AREA_CHANGED");
    area.updateBoundingBox();  // the same box
    expectRectangle(area.getDisplayedArea(), 7, 47, 0.5, 0.25);

    // The enlargement is read when the area is made again.
    enlargement = 0.5f;
    area.updateTerrainArea();
    expectRectangle(area.getDisplayedArea(), 5.5, 46.5, 2, 2);
    area.setDisplayedArea(chosen);
    BoxObject second(GTCube(6, 46, 0, 2, 1, 0));
    add(second);
    expectRectangle(area.getDisplayedArea(), 5, 46.5, 4, 2);
}

TEST_F(ViewAreaTest, NothingToFitWithoutAPositionedObject) {
    EXPECT_FALSE(area.fitToObjects());
    BoxObject empty{GTCube()};
    add(empty);
    EXPECT_FALSE(area.fitToObjects());
}

// ---- the camera, in a real OpenGL context ----------------------------------------------------

class ViewAreaCameraTest : public ViewAreaTest {
  protected:
    static constexpr int WIDTH = 400, HEIGHT = 200;

    void SetUp() override {
        gl = std::make_unique<OffscreenGLContext>(WIDTH, HEIGHT);
        if (!gl->valid()) GTEST_SKIP() << "no OpenGL context: " << gl->error();
        ViewAreaTest::SetUp();
        world.initOpenGL();
        world.setDisplaySize(WIDTH, HEIGHT);
    }

    // Window pixel of a geographic point at altitude alt, as the scene draws it now.
    GTPoint pixelOf(double lat, double lon, double alt) {
        const GTPoint p = area.getProjection().project(GTCoordinates(lat, lon, alt));
        const worldtest::Pixel w = worldtest::projectToWindow(p.x, p.y, alt * world.getVerticalScale());
        return GTPoint(w.x, w.y, w.depth);
    }

    std::unique_ptr<OffscreenGLContext> gl;
};

TEST_F(ViewAreaCameraTest, FittingBringsEveryCornerOfTheObjectsIntoThePicture) {
    // A wide flat box and a tall narrow one, seen from a tilted camera.
    BoxObject flat(GTCube(6.0, 45.3, 500, 0.6, 0.3, 0));
    BoxObject tall(GTCube(6.5, 45.1, 0, 0.01, 0.01, 3000));
    add(flat);
    add(tall);
    world.setAngles(30, 40);
    ASSERT_TRUE(area.fitToObjects());
    world.display();
    for (double lat : {45.0, 45.3})
        for (double lon : {6.0, 6.6})
            for (double alt : {0.0, 3000.0}) {
                const GTPoint p = pixelOf(lat, lon, alt);
                EXPECT_GE(p.x, 0) << lat << " " << lon << " " << alt;
                EXPECT_LE(p.x, WIDTH) << lat << " " << lon << " " << alt;
                EXPECT_GE(p.y, 0) << lat << " " << lon << " " << alt;
                EXPECT_LE(p.y, HEIGHT) << lat << " " << lon << " " << alt;
                EXPECT_GT(p.z, 0) << "behind the near plane";
                EXPECT_LT(p.z, 1) << "beyond the far plane";
            }
}
