#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/SimpleGeoDB.h"
#include "Waypoint/Waypoint.h"
#include "World/SymbolIconSource.h"
#include "World/TextRasterizer.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::SceneTest;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);

// Draws every label as an opaque white block 6 pixels per character wide, 10 high.
class BlockRasterizer : public TextRasterizer {
  public:
    RGBAImage render(const std::string& text, float, const float[4], const float[4]) override {
        ++calls;
        RGBAImage img;
        img.width = static_cast<int>(6 * text.size());
        img.height = 10;
        img.bytes.assign(static_cast<size_t>(img.width * img.height * 4), 255);
        return img;
    }
    int calls = 0;
};

// One opaque green 8 x 8 icon, for the symbol "Summit" only.
class GreenSummitIcon : public SymbolIconSource {
  public:
    RGBAImage iconForSymbol(const std::string& symbol) const override {
        RGBAImage img;
        if (symbol != "Summit") return img;
        img.width = img.height = 8;
        for (int i = 0; i < 64; ++i) img.bytes.insert(img.bytes.end(), {0, 255, 0, 255});
        return img;
    }
};

class WaypointsRenderTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        render = std::make_unique<WaypointsRender>(db, world.get());
        render->setSize(5);
        world->add(render.get());
    }
    void TearDown() override {
        TextRasterizer::setShared(nullptr);
        SymbolIconSource::setShared(nullptr);
        if (world && render) world->remove(render.get());
        render.reset();
    }
    WaypointImpl* addWaypoint(const std::string& name, double lat, double lon, double alt = 1200) {
        points.push_back(std::make_unique<WaypointImpl>(name, GTCoordinates(lat, lon, alt)));
        db.add(points.back().get());
        return points.back().get();
    }
    // Window pixel of the middle of a waypoint's symbol (the diamond is 2a high).
    worldtest::Pixel symbolPixel(const Positionable& p) {
        GTPoint s = proj.project(p.getPosition());
        double a = world->getView().distance / 500 * render->getSize();
        return worldtest::projectToWindow(s.x, s.y, a);
    }
    int countColour(const worldtest::Frame& f, int channelMin, int channelMax) {
        int n = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[channelMin] > 100 && c[channelMax] > 100 && c[1] < 60) ++n;
            }
        }
        return n;
    }

    SimpleGeoDB db;
    std::vector<std::unique_ptr<WaypointImpl>> points;
    std::unique_ptr<WaypointsRender> render;
};

TEST_F(WaypointsRenderTest, EmptyDatabaseHasNoExtent) {
    EXPECT_FALSE(render->getBoundingBox().isValid());
    addWaypoint("A", 46.0, 7.0);
    addWaypoint("B", 46.02, 7.03);
    GTCube box = render->getBoundingBox();
    ASSERT_TRUE(box.isValid());
    EXPECT_DOUBLE_EQ(box.corner.x, 7.0);
    EXPECT_DOUBLE_EQ(box.corner.y, 46.02);
    EXPECT_DOUBLE_EQ(box.corner.z, 0.0);
    EXPECT_NEAR(box.width, 0.03, 1e-12);
    EXPECT_NEAR(box.height, 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(box.depth, 0.0);
}

TEST_F(WaypointsRenderTest, PickingASymbolReturnsItsWaypoint) {
    addWaypoint("West", 46.0, 6.98);
    WaypointImpl* east = addWaypoint("East", 46.0, 7.02, 1500);
    lookAt(AREA);
    world->display();
    worldtest::Pixel px = symbolPixel(*east);
    SelectionResult r = world->select(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.name, "East");
    EXPECT_EQ(r.getWaypoint(), east);
    EXPECT_EQ(r.getWorldObject(), render.get());
    EXPECT_DOUBLE_EQ(r.position.alt, 1500.0);  // the waypoint's own altitude
    EXPECT_EQ(static_cast<unsigned>(r.ID), render->getSelectionId(east));

    // Picking selects it; the selected symbol is repainted in the selection colour.
    render->setSelected(true);
    render->pickingPerformed(static_cast<unsigned>(r.ID));
    EXPECT_EQ(render->getSelectedWaypoint(), east);
    const float yellow[3] = {1, 1, 0};
    world->setSelectionColor(yellow);
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    const unsigned char* c = f.at(static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_GT(c[1], c[2] + 30);  // yellow-ish, no longer magenta
    worldtest::Pixel west = symbolPixel(*points[0]);
    const unsigned char* w = f.at(static_cast<int>(west.x), static_cast<int>(west.y));
    EXPECT_GT(w[2], w[1] + 30);  // still magenta

    EXPECT_EQ(render->getSelectedItem(987654).getCount(), 0);
    render->pickingPerformed(987654);
    EXPECT_EQ(render->getSelectedWaypoint(), east);
}

TEST_F(WaypointsRenderTest, DeletingTheSelectedWaypointOffersItsNeighbour) {
    WaypointImpl* a = addWaypoint("A", 46.0, 6.98);
    WaypointImpl* b = addWaypoint("B", 46.0, 7.0);
    WaypointImpl* c = addWaypoint("C", 46.0, 7.02);
    EXPECT_EQ(render->numberOfWaypoints(), 3u);
    // Map order is pointer order.
    std::vector<WaypointImpl*> order = {a, b, c};
    std::sort(order.begin(), order.end());
    render->setSelected(true);

    render->pickingPerformed(render->getSelectionId(order[1]));
    unsigned predecessor = render->getSelectionId(order[0]);
    EXPECT_EQ(render->waypointDeleted(order[1]), predecessor);
    EXPECT_EQ(render->getSelectedWaypoint(), nullptr);
    EXPECT_EQ(render->getSelectionId(order[1]), 0u);

    render->pickingPerformed(render->getSelectionId(order[0]));
    unsigned next = render->getSelectionId(order[2]);
    EXPECT_EQ(render->waypointDeleted(order[0]), next);

    // Not the selected one: nothing to select.
    render->pickingPerformed(render->getSelectionId(order[2]));
    WaypointImpl other("Other", GTCoordinates(46, 7));
    EXPECT_EQ(render->waypointDeleted(&other), 0u);
}

TEST_F(WaypointsRenderTest, AddedWaypointsGetStableIdentifiers) {
    addWaypoint("A", 46.0, 7.0);
    EXPECT_EQ(render->numberOfWaypoints(), 1u);
    WaypointImpl* b = addWaypoint("B", 46.01, 7.01);
    unsigned id = render->waypointAdded(b);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(render->getSelectionId(b), id);
    render->projectionChanged(proj);
    EXPECT_EQ(render->getSelectionId(b), id);
    b->setName("Renamed");
    render->waypointModified(b);
    EXPECT_EQ(render->getSelectedItem(id).name, "Renamed");
}

TEST_F(WaypointsRenderTest, LabelsSitOnTopOfTheirSymbol) {
    BlockRasterizer raster;
    TextRasterizer::setShared(&raster);
    WaypointImpl* p = addWaypoint("Summit", 46.0, 7.0);
    lookAt(AREA);
    world->display();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    GTPoint s = proj.project(p->getPosition());
    double a = world->getView().distance / 500 * render->getSize();
    worldtest::Pixel anchor = worldtest::projectToWindow(s.x, s.y, 2 * a);
    int ax = static_cast<int>(std::floor(anchor.x)), ay = static_cast<int>(std::floor(anchor.y));
    // The label (6 x 6 characters + margins wide, 10 + margins high) starts at the anchor
    // and grows right and up; the block is white.
    const unsigned char* in = f.at(ax + 10, ay + 6);
    EXPECT_GT(in[0], 240);
    EXPECT_GT(in[1], 240);
    EXPECT_GT(in[2], 240);
    const unsigned char* left = f.at(ax - 4, ay + 6);
    EXPECT_LT(left[1], 200);
    const unsigned char* above = f.at(ax + 10, ay + 20);
    EXPECT_LT(above[1], 200);
    EXPECT_EQ(raster.calls, 2);  // measured once, rendered once

    // Hidden labels draw nothing.
    render->setLabelsVisible(false);
    world->display();
    f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    EXPECT_LT(f.at(ax + 10, ay + 6)[1], 200);
}

// A click on a label picks its waypoint, as a click on its symbol does; a hidden label
// picks nothing.
TEST_F(WaypointsRenderTest, PickingALabelReturnsItsWaypoint) {
    BlockRasterizer raster;
    TextRasterizer::setShared(&raster);
    WaypointImpl* p = addWaypoint("Summit", 46.0, 7.0);
    addWaypoint("Other", 46.05, 7.05);
    lookAt(AREA);
    world->display();
    GTPoint s = proj.project(p->getPosition());
    double a = world->getView().distance / 500 * render->getSize();
    worldtest::Pixel anchor = worldtest::projectToWindow(s.x, s.y, 2 * a);
    const int x = static_cast<int>(std::floor(anchor.x)) + 25, y = static_cast<int>(std::floor(anchor.y)) + 6;
    SelectionResult r = world->select(x, y);
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.getWaypoint(), p);
    EXPECT_EQ(r.getWorldObject(), render.get());
    EXPECT_EQ(world->select(x, y + 30).getCount(), 0);

    render->setLabelsVisible(false);
    world->display();
    EXPECT_EQ(world->select(x, y).getCount(), 0);
}

TEST_F(WaypointsRenderTest, LabelsCarryTheIconOfTheirSymbol) {
    BlockRasterizer raster;
    TextRasterizer::setShared(&raster);
    GreenSummitIcon icons;
    SymbolIconSource::setShared(&icons);
    WaypointImpl* p = addWaypoint("Top", 46.0, 7.0);
    p->setSymbol("Summit");
    render->waypointModified(p);
    lookAt(AREA);
    const auto labelAt = [&](int dx, int dy) {
        world->display();
        worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        GTPoint s = proj.project(p->getPosition());
        worldtest::Pixel anchor =
            worldtest::projectToWindow(s.x, s.y, 2 * world->getView().distance / 500 * render->getSize());
        const unsigned char* c =
            f.at(static_cast<int>(std::floor(anchor.x)) + dx, static_cast<int>(std::floor(anchor.y)) + dy);
        return std::vector<int>{c[0], c[1], c[2]};
    };
    // Icon at the left margin (2 px), vertically centred in the 14 px label; the text
    // after it, one margin further.
    EXPECT_EQ(labelAt(5, 7), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(labelAt(2 + 8 + 2 + 3, 7), (std::vector<int>{255, 255, 255}));
    // Another symbol without a picture: the text takes the icon's place again.
    p->setSymbol("Nowhere");
    render->waypointModified(p);
    EXPECT_EQ(labelAt(5, 7), (std::vector<int>{255, 255, 255}));
}

TEST_F(WaypointsRenderTest, WithoutRasteriserLabelsAreSkipped) {
    addWaypoint("Summit", 46.0, 7.0);
    lookAt(AREA);
    world->display();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
    int white = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        if (f.rgba[i] > 240 && f.rgba[i + 1] > 240 && f.rgba[i + 2] > 240) ++white;
    }
    EXPECT_EQ(white, 0);
}

TEST_F(WaypointsRenderTest, SymbolsKeepTheirSizeOnScreenWhenZooming) {
    render->setSize(40);
    addWaypoint("A", 46.0, 7.0);
    lookAt(AREA);
    world->display();
    int before = countColour(worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H), 0, 2);
    ASSERT_GT(before, 5);
    world->zoom(100);
    world->display();
    int after = countColour(worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H), 0, 2);
    EXPECT_NEAR(after, before, before * 0.3);
}

TEST_F(WaypointsRenderTest, EverySymbolShapeDrawsAndPicks) {
    WaypointImpl* p = addWaypoint("A", 46.0, 7.0);
    lookAt(AREA);
    for (auto rep :
         {WaypointsRender::Point, WaypointsRender::Sphere, WaypointsRender::DoubleCone, WaypointsRender::Line}) {
        render->setSymbol(rep);
        world->display();
        GTPoint s = proj.project(p->getPosition());
        double a = world->getView().distance / 500 * render->getSize();
        worldtest::Pixel px = worldtest::projectToWindow(s.x, s.y, rep == WaypointsRender::Point ? 0 : a * 0.5);
        SelectionResult r = world->select(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
        EXPECT_EQ(r.getCount(), 1) << "symbol " << rep;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "symbol " << rep;
    }
}

}  // namespace

namespace {

// A track flying over a waypoint, seen from above: the track is nearer, yet the waypoint
// under the pointer wins the pick (a pilot clicking a marker beside the track means it).
TEST_F(WaypointsRenderTest, WaypointUnderThePointerWinsOverANearerTrack) {
    addWaypoint("Below", 46.0, 7.0);
    Track track;
    for (int i = 0; i < 3; ++i) {
        auto* p = new TrackPoint(i, 46.0f, 6.99f + 0.01f * i, 3000.0f);
        p->setTrack(&track);
        track.push_back(p);
    }
    TrackRender trackRender;
    trackRender.setWorld(world.get());
    trackRender.setTrack(&track);
    world->add(&trackRender);  // added after the waypoints: drawn later, and nearer
    lookAt(AREA);
    world->display();
    GTPoint over = trackRender.getScenePoint(1, true);
    worldtest::Pixel px = worldtest::projectToWindow(over.x, over.y, over.z);
    SelectionResult r = world->select(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.getWorldObject(), render.get());
    EXPECT_EQ(r.name, "Below");
    // Away from the waypoint the track is found.
    GTPoint along = trackRender.getScenePoint(0, true);
    px = worldtest::projectToWindow(along.x, along.y, along.z);
    r = world->select(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.getWorldObject(), &trackRender);
    world->remove(&trackRender);
}

}  // namespace
