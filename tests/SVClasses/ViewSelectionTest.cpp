#include "SVClasses/ViewSelection.h"

#include "Document/SVDocument.h"
#include "SVClasses/ViewTestObjects.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/Projection.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/Waypoint.h"
#include "World/OffscreenGLContext.h"
#include "World/TrackRender.h"
#include "World/World3D.h"
#include "World/WorldObject.h"
#include "World/WorldTestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using viewtest::Recorder;

namespace {

// A scene object that remembers the item it was told was picked.
class PickedObject : public WorldObject {
  public:
    void render() const override {}
    GTCube getBoundingBox() const override { return GTCube(6, 45, 0, 0, 0, 0); }
    void pickingPerformed(unsigned id) override { picked = id; }
    unsigned picked = 0;
};

SelectionResult itemOf(WorldObject& obj, Waypoint& w, int id) {
    return SelectionResult("Point", w.getPosition(), id, &obj, &w);
}

}  // namespace

// The selection alone, on a scene with no OpenGL context (nothing is drawn).
class ViewSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override { notices.addObserver(&rec); }

    GTCylindricalEquidistantProjection proj;
    World3D world{&proj, 5.0f};
    GTObservable notices;
    Recorder rec;
    ViewSelection selection{world, notices};
    PickedObject first, second;
    WaypointImpl a{"A", GTCoordinates(45, 6, 1000)};
    WaypointImpl b{"B", GTCoordinates(45.1, 6.1, 1200)};
};

TEST_F(ViewSelectionTest, SelectingAnotherObjectDeselectsTheFirstAndDropsTheLink) {
    selection.objectSelected(itemOf(first, a, 3));
    EXPECT_TRUE(first.isSelected());
    EXPECT_EQ(first.picked, 3u);
    EXPECT_EQ(selection.getSelectedObject(), &a);
    selection.objectsLinked(itemOf(first, a, 3), itemOf(second, b, 8));
    EXPECT_EQ(selection.getLinkedObject(), &b);
    EXPECT_TRUE(world.isDrawingLine());

    selection.objectSelected(itemOf(second, b, 8));
    EXPECT_FALSE(first.isSelected());
    EXPECT_TRUE(second.isSelected());
    EXPECT_EQ(selection.getSelection(), (std::list<WorldObject*>{&second}));
    EXPECT_EQ(selection.getLinkedObject(), nullptr);
    EXPECT_EQ(rec.changes, (std::vector<std::string>{"SELECTION_CHANGED", "LINK_CHANGED", "SELECTION_CHANGED"}));

    // A pick that found nothing empties the selection but still tells the observers.
    selection.objectSelected(SelectionResult());
    EXPECT_TRUE(selection.getSelection().empty());
    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_EQ(rec.changes.back(), "SELECTION_CHANGED");
}

TEST_F(ViewSelectionTest, SelectingFromAPanelErasesTheLinkLineAndAsksForAFullDrawing) {
    selection.objectsLinked(itemOf(first, a, 1), itemOf(second, b, 2));
    EXPECT_TRUE(world.isDynamic());  // the line alone is an overlay
    selection.selectObject(&second, 5);
    EXPECT_FALSE(world.isDrawingLine());
    EXPECT_EQ(selection.getLinkedObject(), nullptr);
    EXPECT_EQ(second.picked, 5u);
    // A full drawing is asked for, not only the overlay.
    EXPECT_TRUE(world.getNeedsDisplay());
    EXPECT_FALSE(world.isDynamic());
    selection.objectUnlinked();
    EXPECT_EQ(rec.changes, (std::vector<std::string>{"LINK_CHANGED", "SELECTION_CHANGED", "LINK_CHANGED"}));
}

TEST_F(ViewSelectionTest, DeselectingKeepsNothingButSaysSo) {
    selection.objectSelected(itemOf(first, a, 1));
    selection.objectDeselected();
    EXPECT_FALSE(first.isSelected());
    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_EQ(selection.getSelectedDocument(), nullptr);
    EXPECT_EQ(rec.changes.back(), "SELECTION_CHANGED");
}

TEST_F(ViewSelectionTest, AnObjectThatLeavesTakesItsSelectionAndItsFrontDocument) {
    SVDocument docA, docB;
    first.setSVDocument(&docA);
    second.setSVDocument(&docB);
    selection.setFrontDocument(&docA);
    selection.objectSelected(itemOf(second, b, 2));
    selection.objectsLinked(itemOf(second, b, 2), itemOf(first, a, 1));
    EXPECT_EQ(selection.getSelectedDocument(), &docB);
    rec.changes.clear();

    // The unselected object of the front document: the front document goes, nothing is said.
    selection.forget(&first);
    EXPECT_EQ(selection.getFrontDocument(), nullptr);
    EXPECT_EQ(selection.getSelectedObject(), &b);
    EXPECT_TRUE(rec.changes.empty());

    // The selected one: selection, selected and linked waypoints go, observers hear it once.
    selection.setFrontDocument(&docA);
    selection.forget(&second);
    EXPECT_TRUE(selection.getSelection().empty());
    EXPECT_EQ(selection.getSelectedObject(), nullptr);
    EXPECT_EQ(selection.getLinkedObject(), nullptr);
    EXPECT_EQ(selection.getFrontDocument(), &docA);
    EXPECT_EQ(rec.changes, (std::vector<std::string>{"SELECTION_CHANGED"}));
    EXPECT_FALSE(selection.keyAction(ViewSelection::DeleteKey));
}

// ---- the mouse, picking in a real OpenGL context ------------------------------------------------

class ViewSelectionMouseTest : public ::testing::Test {
  protected:
    static constexpr int SIZE = 300;

    void SetUp() override {
        gl = std::make_unique<OffscreenGLContext>(SIZE, SIZE);
        if (!gl->valid()) GTEST_SKIP() << "no OpenGL context: " << gl->error();
        // A straight climb north-eastwards over 20 fixes, the scene looking straight down on it.
        for (int i = 0; i < 20; ++i)
            track.push_back(new TrackPoint(1000 + 10 * i, 45.0f + 0.001f * i, 6.0f + 0.002f * i, 1000.0f + 10 * i));
        proj.setProjectionCenter(GTCoordinates(45.01, 6.02, 0));
        world = std::make_unique<World3D>(&proj, 5.0f);
        render.setWorld(world.get());
        render.setTrack(&track);
        world->add(&render);
        world->initOpenGL();
        world->setDisplaySize(SIZE, SIZE);
        world->setAngles(0, 0);
        world->centerAround(proj.getProjectedArea(GTRectangle(5.99, 45.03, 0.06, 0.04)));
        world->rebuildEverything();
        selection = std::make_unique<ViewSelection>(*world, notices);
        notices.addObserver(&rec);
    }

    // Window pixel of fix i as the scene draws it.
    void pixelOf(unsigned i, int& x, int& y) {
        world->display();
        const GTPoint p = proj.project(track[i]->getPosition());
        const worldtest::Pixel w =
            worldtest::projectToWindow(p.x, p.y, track[i]->getPosition().getAlt() * world->getVerticalScale());
        x = static_cast<int>(std::lround(w.x));
        y = static_cast<int>(std::lround(w.y));
    }

    int indexOf(Waypoint* w) { return track.indexOf(static_cast<TrackPoint*>(w)); }

    std::unique_ptr<OffscreenGLContext> gl;
    GTCylindricalEquidistantProjection proj;
    std::unique_ptr<World3D> world;
    Track track;
    TrackRender render;
    GTObservable notices;
    Recorder rec;
    std::unique_ptr<ViewSelection> selection;
};

TEST_F(ViewSelectionMouseTest, PressDragAndReleaseLinkTwoFixes) {
    int x3, y3, x10, y10, x16, y16;
    pixelOf(3, x3, y3);
    pixelOf(10, x10, y10);
    pixelOf(16, x16, y16);
    // A press on empty ground changes nothing and says nothing.
    EXPECT_FALSE(selection->mouseAction(ViewSelection::MouseDown, 2, 2));
    EXPECT_TRUE(rec.changes.empty());

    ASSERT_TRUE(selection->mouseAction(ViewSelection::MouseDown, x3, y3));
    EXPECT_NEAR(indexOf(selection->getSelectedObject()), 3, 1);
    EXPECT_TRUE(render.isSelected());
    EXPECT_TRUE(selection->mouseAction(ViewSelection::MouseDragged, x10, y10));
    EXPECT_NEAR(indexOf(selection->getLinkedObject()), 10, 1);
    EXPECT_TRUE(selection->mouseAction(ViewSelection::MouseMoved, x10, y10));

    // Released on another fix away from the press's row and column: linked to that one.
    ASSERT_NE(x16, x3);
    ASSERT_NE(y16, y3);
    EXPECT_TRUE(selection->mouseAction(ViewSelection::MouseUp, x16, y16));
    EXPECT_NEAR(indexOf(selection->getLinkedObject()), 16, 1);
    EXPECT_TRUE(world->isDrawingLine());

    // Released on empty ground: the link goes.
    EXPECT_FALSE(selection->mouseAction(ViewSelection::MouseUp, 2, 2));
    EXPECT_EQ(selection->getLinkedObject(), nullptr);
    EXPECT_FALSE(world->isDrawingLine());
    EXPECT_EQ(rec.changes.front(), "SELECTION_CHANGED");
    EXPECT_EQ(rec.changes.back(), "LINK_CHANGED");
}
