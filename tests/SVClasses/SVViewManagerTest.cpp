#include "SVClasses/SVViewManager.h"

#include "SVClasses/Map.h"
#include "SVClasses/ViewTestObjects.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/OffscreenGLContext.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "World/World3D.h"
#include "World/WorldObject.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using viewtest::BoxObject;
using viewtest::liveTextures;
using viewtest::memoryMap;
using viewtest::pointBox;
using viewtest::Recorder;

class SVViewManagerTest : public ::testing::Test {
  protected:
    GTProperties props{"", false};
};

TEST_F(SVViewManagerTest, DefaultsAndSharedInstance) {
    SVViewManager vm(props);
    EXPECT_EQ(SVViewManager::shared(), &vm);
    EXPECT_FLOAT_EQ(vm.getAltitudeZoomFactor(), 5.0f);
    EXPECT_FLOAT_EQ(vm.getAreaEnlargement(), 0.1f);
    EXPECT_FLOAT_EQ(vm.getAllTracksAttributes().getPointSize(), 7.0f);
    EXPECT_TRUE(vm.getAllTracksAttributes().getDisplayShadow());
    EXPECT_FLOAT_EQ(vm.getAllWaypointsAttributes().getSize(), 5.0f);
    EXPECT_EQ(vm.getAllWaypointsAttributes().getSymbol(), WaypointsRender::DoubleCone);
    EXPECT_NE(vm.getWorld3D(), nullptr);
    EXPECT_EQ(vm.getWorld3D()->getObjects().front(), vm.getTerrain());
    EXPECT_FALSE(vm.isProjectionInitialized());
    // Construction writes the registered settings back.
    EXPECT_EQ(props.getString("VerticalScale", ""), "5");
}

// A stored shape number that names no shape gives the default one.
TEST_F(SVViewManagerTest, UnknownWaypointShapeGivesTheDefault) {
    for (const char* stored : {"7", "-1", "2147483647"}) {
        props.set("WaypointShape", stored);
        SVViewManager vm(props);
        EXPECT_EQ(vm.getAllWaypointsAttributes().getSymbol(), WaypointsRender::DoubleCone) << stored;
    }
    props.set("WaypointShape", "3");
    SVViewManager vm(props);
    EXPECT_EQ(vm.getAllWaypointsAttributes().getSymbol(), WaypointsRender::Line);
}

TEST_F(SVViewManagerTest, StoredSettingsAndTemplateKeysReplaceDefaults) {
    props.set("VerticalScale", "3");
    props.set("TrackSelectedWidth", "4");
    props.set("TrackShadowDisplayed", "FALSE");
    props.set("WaypointSize", "9");
    props.set("WaypointColor", "{0,0.5,1}");
    SVViewManager vm(props);
    EXPECT_FLOAT_EQ(vm.getAltitudeZoomFactor(), 3.0f);
    EXPECT_FLOAT_EQ(vm.getWorld3D()->getVerticalScale(), 3.0f);
    EXPECT_FLOAT_EQ(vm.getAllTracksAttributes().getSelectedWidth(), 4.0f);
    EXPECT_FALSE(vm.getAllTracksAttributes().getDisplayShadow());
    EXPECT_FLOAT_EQ(vm.getAllWaypointsAttributes().getSize(), 9.0f);
    EXPECT_FLOAT_EQ(vm.getAllWaypointsAttributes().getColor()[1], 0.5f);
}

TEST_F(SVViewManagerTest, BadColourTextFailsConstruction) {
    props.set("TrackSelectedColor", "red");
    EXPECT_THROW(SVViewManager vm(props), BadDataException);
}

TEST_F(SVViewManagerTest, SinglePointGetsTwelveHundredthsOfADegree) {
    SVViewManager vm(props);
    Recorder rec;
    vm.addObserver(&rec);
    BoxObject obj(pointBox(45.0, 6.0));
    vm.addObject(&obj);
    const GTRectangle& a = vm.getDisplayedArea();
    EXPECT_NEAR(a.width, 0.12, 1e-6);
    EXPECT_NEAR(a.height, 0.12, 1e-6);
    EXPECT_NEAR(a.x + a.width / 2, 6.0, 1e-6);
    EXPECT_NEAR(a.y - a.height / 2, 45.0, 1e-6);
    EXPECT_TRUE(vm.isProjectionInitialized());
    EXPECT_NEAR(vm.getProjection().getProjectionCenter().getLat(), 45.0, 1e-9);
    EXPECT_TRUE(vm.getTerrain()->isVisible());
    ASSERT_FALSE(rec.changes.empty());
    EXPECT_EQ(rec.changes.back(), SVViewManager::AREA_CHANGED);
    vm.removeObject(&obj);
}

TEST_F(SVViewManagerTest, SecondObjectMovesAreaButNotProjectionCentre) {
    SVViewManager vm(props);
    BoxObject first(GTCube(6.0, 46.0, 0, 1.0, 1.0, 0));
    BoxObject far(GTCube(10.0, 50.0, 0, 1.0, 1.0, 0));
    vm.addObject(&first);
    const GTCoordinates centre = vm.getProjection().getProjectionCenter();
    EXPECT_NEAR(centre.getLat(), 45.5, 1e-9);
    EXPECT_NEAR(centre.getLon(), 6.5, 1e-9);
    vm.addObject(&far);
    EXPECT_NEAR(vm.getProjection().getProjectionCenter().getLat(), 45.5, 1e-9);
    EXPECT_NEAR(vm.getBoundingBox().width, 5.0, 1e-9);
    EXPECT_NEAR(vm.getDisplayedArea().width, 5.0 * 1.2, 1e-6);
    // Removing the last object hides the terrain but keeps area and centre.
    vm.removeObject(&far);
    vm.removeObject(&first);
    EXPECT_FALSE(vm.getTerrain()->isVisible());
    EXPECT_NEAR(vm.getDisplayedArea().width, 1.2, 1e-6);
    EXPECT_NEAR(vm.getProjection().getProjectionCenter().getLon(), 6.5, 1e-9);
}

TEST_F(SVViewManagerTest, RemovingBeforeAnyValidBoxCentresOnZero) {
    SVViewManager vm(props);
    BoxObject empty{GTCube()};
    vm.addObject(&empty);
    EXPECT_FALSE(vm.isProjectionInitialized());
    vm.removeObject(&empty);
    EXPECT_TRUE(vm.isProjectionInitialized());
    EXPECT_EQ(vm.getProjection().getProjectionCenter().getLat(), 0.0);
    EXPECT_EQ(vm.getProjection().getProjectionCenter().getLon(), 0.0);
}

TEST_F(SVViewManagerTest, RemovingAnObjectNeverAddedThrows) {
    SVViewManager vm(props);
    BoxObject obj(pointBox(1, 1));
    EXPECT_THROW(vm.removeObject(&obj), IllegalArgumentException);
}

TEST_F(SVViewManagerTest, SelectObjectNotifiesEvenWithNothing) {
    SVViewManager vm(props);
    Recorder rec;
    vm.addObserver(&rec);
    vm.selectObject(nullptr, 0);
    EXPECT_EQ(vm.getSelectedObjectsNumber(), 0u);
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0], SVViewManager::SELECTION_CHANGED);
}

TEST_F(SVViewManagerTest, RemovingTheSelectedObjectClearsSelection) {
    SVViewManager vm(props);
    BoxObject obj(pointBox(45, 6));
    vm.addObject(&obj);
    vm.selectObject(&obj, 0);
    EXPECT_TRUE(obj.isSelected());
    Recorder rec;
    vm.addObserver(&rec);
    vm.removeObject(&obj);
    EXPECT_EQ(vm.getSelectedObjectsNumber(), 0u);
    EXPECT_EQ(vm.getSelectedObject(), nullptr);
    ASSERT_FALSE(rec.changes.empty());
    EXPECT_EQ(rec.changes[0], SVViewManager::SELECTION_CHANGED);
}

TEST_F(SVViewManagerTest, SettersSaveTheirSettings) {
    SVViewManager vm(props);
    vm.setAltitudeZoomFactor(2.5f);
    EXPECT_EQ(props.getString("VerticalScale", ""), "2.5");
    EXPECT_FLOAT_EQ(vm.getWorld3D()->getVerticalScale(), 2.5f);
    vm.setSelectionColor(GTColor(0, 1, 0));
    EXPECT_FLOAT_EQ(vm.getWorld3D()->getSelectionColor()[1], 1.0f);
    EXPECT_FLOAT_EQ(vm.getWorld3D()->getSelectionColor()[0], 0.0f);
}

// ---- picking and links in a real OpenGL context ---------------------------------------------

class SVViewManagerPickTest : public ::testing::Test {
  protected:
    static constexpr int SIZE = 400;

    void SetUp() override {
        gl = std::make_unique<OffscreenGLContext>(SIZE, SIZE);
        if (!gl->valid()) GTEST_SKIP() << "no OpenGL context: " << gl->error();
        vm = std::make_unique<SVViewManager>(props);
        // A straight climb eastwards over 20 fixes.
        for (int i = 0; i < 20; ++i)
            track.push_back(new TrackPoint(1000 + 10 * i, 45.0f, 6.0f + 0.002f * i, 1000.0f + 10 * i));
        render = std::make_unique<TrackRender>();
        render->setAttributesFrom(vm->getAllTracksAttributes());
        render->setWorld(vm->getWorld3D());
        render->setTrack(&track);
        vm->addObject(render.get());
        World3D* w = vm->getWorld3D();
        w->initOpenGL();
        w->setDisplaySize(SIZE, SIZE);
        w->rebuildEverything();
        w->display();
    }

    void TearDown() override {
        if (vm && render) vm->removeObject(render.get());
        render.reset();
        vm.reset();
    }

    // Window pixel of fix i as the scene draws it.
    void pixelOf(unsigned i, int& x, int& y) {
        World3D* w = vm->getWorld3D();
        w->display();
        GLdouble model[16], projm[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projm);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GTPoint p = vm->getProjection().project(track[i]->getPosition());
        GLdouble wx, wy, wz;
        gluProject(p.x, p.y, track[i]->getPosition().getAlt() * w->getVerticalScale(), model, projm, viewport, &wx, &wy,
                   &wz);
        x = static_cast<int>(std::lround(wx));
        y = static_cast<int>(std::lround(wy));
    }

    GTProperties props{"", false};
    std::unique_ptr<OffscreenGLContext> gl;
    std::unique_ptr<SVViewManager> vm;
    Track track;
    std::unique_ptr<TrackRender> render;
};

TEST_F(SVViewManagerPickTest, MouseDownOnFixSelectsItThenLinkFollowsDrag) {
    Recorder rec;
    vm->addObserver(&rec);
    int x5, y5, x15, y15;
    pixelOf(5, x5, y5);
    pixelOf(15, x15, y15);
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDown, x5, y5));
    ASSERT_NE(vm->getSelectedObject(), nullptr);
    const int picked = track.indexOf(static_cast<TrackPoint*>(vm->getSelectedObject()));
    EXPECT_NEAR(picked, 5, 1);
    EXPECT_TRUE(render->isSelected());
    ASSERT_GE(rec.changes.size(), 2u);
    EXPECT_EQ(rec.changes[0], SVViewManager::SELECTION_CHANGED);
    EXPECT_EQ(rec.changes[1], SVViewManager::LINK_CHANGED);

    EXPECT_TRUE(vm->mouseAction(SVViewManager::MouseDragged, x15, y15));
    ASSERT_NE(vm->getLinkedObject(), nullptr);
    EXPECT_NEAR(track.indexOf(static_cast<TrackPoint*>(vm->getLinkedObject())), 15, 1);
    EXPECT_TRUE(vm->getWorld3D()->isDrawingLine());

    // Dragging on to empty space erases the link again.
    EXPECT_FALSE(vm->mouseAction(SVViewManager::MouseDragged, 2, 2));
    EXPECT_EQ(vm->getLinkedObject(), nullptr);
    EXPECT_FALSE(vm->getWorld3D()->isDrawingLine());
    vm->removeObserver(&rec);
}

TEST_F(SVViewManagerPickTest, SelectingFromAPanelDropsTheLinkAndItsLine) {
    int x5, y5, x15, y15;
    pixelOf(5, x5, y5);
    pixelOf(15, x15, y15);
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDown, x5, y5));
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDragged, x15, y15));
    ASSERT_TRUE(vm->getWorld3D()->isDrawingLine());
    vm->selectObject(render.get(), 10);
    EXPECT_EQ(vm->getLinkedObject(), nullptr);
    EXPECT_FALSE(vm->getWorld3D()->isDrawingLine());
    EXPECT_EQ(render->getSelectedPoint(), 10u);
}

TEST_F(SVViewManagerPickTest, ReleaseOnTheSameColumnKeepsTheDragLink) {
    int x5, y5, x15, y15;
    pixelOf(5, x5, y5);
    pixelOf(15, x15, y15);
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDown, x5, y5));
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDragged, x15, y15));
    Waypoint* linked = vm->getLinkedObject();
    // Released at a point with the press's x whose pick finds the first fix again.
    EXPECT_TRUE(vm->mouseAction(SVViewManager::MouseUp, x5, y5));
    EXPECT_EQ(vm->getLinkedObject(), linked);
}

TEST_F(SVViewManagerPickTest, MouseDownOnEmptyGroundLeavesSelection) {
    int x5, y5;
    pixelOf(5, x5, y5);
    ASSERT_TRUE(vm->mouseAction(SVViewManager::MouseDown, x5, y5));
    Waypoint* selected = vm->getSelectedObject();
    EXPECT_FALSE(vm->mouseAction(SVViewManager::MouseDown, 2, 2));
    EXPECT_EQ(vm->getSelectedObject(), selected);
    EXPECT_EQ(vm->getSelectedObjectsNumber(), 1u);
}

TEST_F(SVViewManagerPickTest, DrapingAgainReplacesTheTextureAndRemovingTheMapDeletesIt) {
    const int before = liveTextures();
    testing::internal::CaptureStderr();  // the maps say when they go
    vm->setMap(memoryMap("a.tif.vrt"), true, false);
    ASSERT_NE(vm->getTerrain()->getMap(), nullptr);
    const GLuint first = vm->getTerrain()->getMap()->getTextureName();
    EXPECT_EQ(liveTextures(), before + 1);
    vm->setMap(memoryMap("b.tif.vrt"), false, false);
    EXPECT_EQ(vm->getMap()->getFileName(), "b.tif.vrt");
    EXPECT_EQ(liveTextures(), before + 1);
    vm->setModulateMap(true);
    vm->getWorld3D()->display();
    EXPECT_EQ(liveTextures(), before + 1);
    vm->setMap(nullptr, true, false);
    EXPECT_EQ(vm->getTerrain()->getMap(), nullptr);
    EXPECT_EQ(liveTextures(), before);
    EXPECT_FALSE(glIsTexture(first));

    // A map without geotransform is refused: nothing is draped, no texture is left.
    vm->setMap(memoryMap("c.tif.vrt"), true, false);
    EXPECT_THROW(vm->setMap(memoryMap("bare.tif.vrt", false), true, false), Exception);
    EXPECT_EQ(vm->getMap(), nullptr);
    EXPECT_EQ(vm->getTerrain()->getMap(), nullptr);
    EXPECT_EQ(liveTextures(), before);
    testing::internal::GetCapturedStderr();
}
