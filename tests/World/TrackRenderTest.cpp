#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/Terrain.h"
#include "World/TrackRender.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;
using worldtest::Z_SCALE;

const GTRectangle AREA(6.95, 46.05, 0.1, 0.1);

// Fixes going east along 46 N from 6.96 E to 7.04 E, one every 10 s, climbing 15 m each.
std::unique_ptr<Track> eastwardTrack(int fixes, bool withAltitude = true) {
    auto t = std::make_unique<Track>();
    for (int i = 0; i < fixes; ++i) {
        float lon = 6.96f + 0.08f * i / std::max(1, fixes - 1);
        TrackPoint* p = withAltitude ? new TrackPoint(1000 + 10 * i, 46.0f, lon, 1000.0f + 15 * i)
                                     : new TrackPoint(1000 + 10 * i, 46.0f, lon);
        p->setTrack(t.get());
        t->push_back(p);
    }
    return t;
}

// Fixes without altitude except the one at index `withAltitude`.
std::unique_ptr<Track> trackWithAltitudeAt(int fixes, int withAltitude) {
    auto t = std::make_unique<Track>();
    for (int i = 0; i < fixes; ++i) {
        TrackPoint* p =
            i == withAltitude ? new TrackPoint(1000 + i, 46.0f, 7.0f, 900.0f) : new TrackPoint(1000 + i, 46.0f, 7.0f);
        p->setTrack(t.get());
        t->push_back(p);
    }
    return t;
}

GTColorGradient varioGradient() {
    GTColorGradient g;
    g.addColor(GTColor(1, 0, 0), -3);
    g.addColor(GTColor(1, 1, 1), 0);
    g.addColor(GTColor(0, 0, 1), 3);
    return g;
}

class TrackRenderTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        render.setWorld(world.get());
        render.setVarioGradient(varioGradient());
    }
    void TearDown() override {
        if (world) world->remove(&render);
    }
    TrackRender render;
};

TEST_F(TrackRenderTest, ShadowNeedsAnAltitudeAmongTheFirstTwentyFixes) {
    // 30 fixes, only the 26th with an altitude: past the first 20, so no shadow.
    auto t = trackWithAltitudeAt(30, 25);
    render.setDisplayShadow(true);
    render.setTrack(t.get());
    EXPECT_FALSE(render.getDisplayShadow());
    // 5 fixes, the last with an altitude: the shadow stays.
    auto five = trackWithAltitudeAt(5, 4);
    render.setDisplayShadow(true);
    render.setTrack(five.get());
    EXPECT_TRUE(render.getDisplayShadow());
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, FixesWithoutAltitudeFlyAboveTheGround) {
    auto t = eastwardTrack(3, false);
    render.setTrack(t.get());
    // No elevation data: defaultHeight times the scale.
    EXPECT_FLOAT_EQ(render.getScenePoint(1, true).z, 100.0f * Z_SCALE);
    EXPECT_FLOAT_EQ(render.getScenePoint(1, false).z, 0.0f);
    {
        DemCatalogue dem(6.9, 46.1, 0.01, 21, 21, [](int, int) { return 800; });
        GTProperties settings;
        GTColorGradient g = varioGradient();
        Terrain terrain(g, GTColor(0, 0, 1), world.get(), settings);
        world->add(&terrain);
        terrain.setArea(AREA);
        EXPECT_NEAR(render.getScenePoint(1, true).z, 900.0f * Z_SCALE, 1e-2);
        EXPECT_NEAR(render.getScenePoint(1, false).z, 800.0f * Z_SCALE, 1e-2);
        world->remove(&terrain);
    }
    EXPECT_THROW(render.getScenePoint(3, true), std::out_of_range);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, SelectedItemNamesTheFix) {
    auto t = eastwardTrack(10);
    render.setTrack(t.get());
    SelectionResult r = render.getSelectedItem(7);
    EXPECT_EQ(r.name, "Point 8");  // numbered from 1, as the track page shows fixes
    EXPECT_EQ(r.ID, 7);
    EXPECT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.getWorldObject(), &render);
    EXPECT_EQ(r.getWaypoint(), (*t)[7]);
    EXPECT_FLOAT_EQ(static_cast<float>(r.position.alt), 1105.0f);  // not scaled
    EXPECT_THROW(render.getSelectedItem(10), std::out_of_range);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, VerticalSpeedColours) {
    // 15 m every 10 s: 1.5 m/s, light blue on the default gradient.
    auto t = eastwardTrack(4);
    render.setUseVarioGradient(true);
    render.setTrack(t.get());
    for (unsigned i = 0; i < 4; ++i) {
        GTColor c = render.getFixColor(i);
        EXPECT_FLOAT_EQ(c.getRed(), 0.5f);
        EXPECT_FLOAT_EQ(c.getGreen(), 0.5f);
        EXPECT_FLOAT_EQ(c.getBlue(), 1.0f);
    }
    // A segment without vertical speed is drawn as level flight.
    auto noAlt = eastwardTrack(3, false);
    render.setTrack(noAlt.get());
    EXPECT_FLOAT_EQ(render.getFixColor(0).getGreen(), 1.0f);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, SetAttributesFromCopiesDrawingAttributesOnly) {
    TrackRender templ;
    templ.setSelectedColor(GTColor(0, 1, 0));
    templ.setNotSelectedColor(GTColor(0, 0, 1));
    templ.setPointSize(9);
    templ.setSelectedWidth(4);
    templ.setDisplayShadow(false);
    templ.setUseVarioGradient(true);
    auto t = eastwardTrack(5);
    render.setTrack(t.get());
    render.pickingPerformed(3);
    render.setAttributesFrom(templ);
    EXPECT_FLOAT_EQ(render.getSelectedColor().getGreen(), 1.0f);
    EXPECT_FLOAT_EQ(render.getNotSelectedColor().getBlue(), 1.0f);
    EXPECT_FLOAT_EQ(render.getPointSize(), 9.0f);
    EXPECT_FLOAT_EQ(render.getSelectedWidth(), 4.0f);
    EXPECT_FALSE(render.getDisplayShadow());
    EXPECT_TRUE(render.isUsingVarioGradient());
    EXPECT_EQ(render.getTrack(), t.get());
    EXPECT_EQ(render.getSelectedPoint(), 3u);
    EXPECT_EQ(render.getWorld(), world.get());
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, PickingASegmentSelectsItsFirstFix) {
    auto t = eastwardTrack(20);
    render.setTrack(t.get());
    world->add(&render);
    lookAt(AREA);
    world->display();
    GTPoint a = render.getScenePoint(7, true);
    GTPoint b = render.getScenePoint(8, true);
    worldtest::Pixel mid = worldtest::projectToWindow((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    SelectionResult r = world->select(static_cast<int>(std::lround(mid.x)), static_cast<int>(std::lround(mid.y)));
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.name, "Point 8");
    EXPECT_EQ(r.getWorldObject(), &render);
    // Far from the line: nothing.
    EXPECT_EQ(world->select(static_cast<int>(mid.x), static_cast<int>(mid.y) + 40).getCount(), 0);
    // The projection matrix is back to the plain perspective after picking.
    world->display();
    worldtest::Pixel again = worldtest::projectToWindow((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    EXPECT_NEAR(again.x, mid.x, 1e-6);
    world->remove(&render);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, TrackAndShadowAppearWhereTheProjectionPutsThem) {
    DemCatalogue dem(6.9, 46.1, 0.01, 21, 21, [](int, int) { return 500; });
    GTProperties settings;
    GTColorGradient g;
    g.addColor(GTColor(0.2f, 0.8f, 0.2f), 0);
    Terrain terrain(g, GTColor(0, 0, 1), world.get(), settings);
    world->add(&terrain);
    terrain.setMeshResolution(20);
    terrain.setArea(AREA);

    auto t = eastwardTrack(20);
    render.setTrack(t.get());
    render.setSelectedColor(GTColor(1, 0, 0));
    render.setSelectedWidth(3);
    render.setSelected(true);
    render.pickingPerformed(10);
    world->add(&render);
    lookAt(AREA);
    world->setAngles(0, 330);  // tilted, so that the shadow and the line part
    world->display();
    world->displayDynamic();
    worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);

    GTPoint air = render.getScenePoint(5, true);
    worldtest::Pixel pa = worldtest::projectToWindow(air.x, air.y, air.z);
    EXPECT_GT(f.dominance(static_cast<int>(pa.x), static_cast<int>(pa.y), 0), 100);

    GTPoint ground = render.getScenePoint(5, false);
    worldtest::Pixel pg = worldtest::projectToWindow(ground.x, ground.y, ground.z);
    ASSERT_GT(std::fabs(pg.y - pa.y), 5.0);
    // The shadow darkens the green ground: darker than the ground well away from it.
    int shadowGreen = 255;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            shadowGreen = std::min<int>(shadowGreen, f.at(static_cast<int>(pg.x) + dx, static_cast<int>(pg.y) + dy)[1]);
        }
    }
    const unsigned char* plain = f.at(static_cast<int>(pg.x), static_cast<int>(pg.y) + 20);
    EXPECT_LT(shadowGreen + 20, plain[1]);
    EXPECT_GT(plain[1], plain[0]);

    // The selected fix is a big point in the selection-point colour (1, 0.4, 0.4), not the
    // line's pure red; the line keeps its own depth, so it still shows through the middle.
    GTPoint sel = render.getScenePoint(10, true);
    worldtest::Pixel ps = worldtest::projectToWindow(sel.x, sel.y, sel.z);
    int pointPixels = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const unsigned char* c = f.at(static_cast<int>(ps.x) + dx, static_cast<int>(ps.y) + dy);
            if (c[0] > 200 && c[1] > 70 && c[1] < 140) ++pointPixels;
        }
    }
    EXPECT_GT(pointPixels, 20);

    world->remove(&render);
    world->remove(&terrain);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, ReplayPointIsMarkedOnlyWhileNotSelected) {
    auto t = eastwardTrack(20);
    render.setTrack(t.get());
    render.setPointColor(GTColor(0, 0, 1));
    render.setPointSize(9);
    world->add(&render);
    lookAt(AREA);
    GTPoint p = render.getScenePoint(12, true);
    const auto markPixels = [&] {
        world->display();
        world->displayDynamic();
        worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        worldtest::Pixel px = worldtest::projectToWindow(p.x, p.y, p.z);
        int blue = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const unsigned char* c = f.at(static_cast<int>(px.x) + dx, static_cast<int>(px.y) + dy);
                if (c[2] > 200 && c[0] < 60) ++blue;
            }
        return blue;
    };
    EXPECT_EQ(markPixels(), 0);
    render.setReplayPoint(12);
    EXPECT_TRUE(world->getNeedsDisplay());
    EXPECT_GT(markPixels(), 20);
    // Selected, the track marks its selected fix instead.
    render.setSelected(true);
    EXPECT_EQ(markPixels(), 0);
    render.setSelected(false);
    render.setReplayPoint(25);  // past the end: nothing, and no exception
    EXPECT_EQ(markPixels(), 0);
    render.setTrack(t.get());
    EXPECT_EQ(render.getReplayPoint(), -1);
    world->remove(&render);
    render.setTrack(nullptr);
}

TEST_F(TrackRenderTest, OneFixTrackDrawsAndPicksNothing) {
    auto t = eastwardTrack(1);
    render.setTrack(t.get());
    world->add(&render);
    lookAt(AREA);
    world->display();
    GTPoint p = render.getScenePoint(0, true);
    worldtest::Pixel px = worldtest::projectToWindow(p.x, p.y, p.z);
    EXPECT_EQ(world->select(static_cast<int>(px.x), static_cast<int>(px.y)).getCount(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    world->remove(&render);
    render.setTrack(nullptr);
}

}  // namespace

namespace {

// On a software renderer the line is drawn without smoothing, in the same place.
TEST_F(TrackRenderTest, SoftwareRendererDrawsTheSameLineUnsmoothed) {
    auto t = eastwardTrack(20);
    render.setTrack(t.get());
    render.setNotSelectedColor(GTColor(1, 0, 0));
    world->add(&render);
    lookAt(AREA);
    for (bool software : {false, true}) {
        world->setSWRenderingUsed(software);
        world->display();
        worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        GTPoint p = render.getScenePoint(12, true);
        worldtest::Pixel px = worldtest::projectToWindow(p.x, p.y, p.z);
        EXPECT_GT(f.dominance(static_cast<int>(px.x), static_cast<int>(px.y), 0), 100) << software;
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
    world->remove(&render);
    render.setTrack(nullptr);
}

}  // namespace

namespace {

// A segment whose two ends lie far outside the pick square on opposite sides still counts.
TEST_F(TrackRenderTest, LongSegmentCrossingThePickSquareIsPicked) {
    auto t = std::make_unique<Track>();
    for (auto [lat, lon] :
         {std::pair{46.02f, 6.90f}, std::pair{46.0f, 6.96f}, std::pair{46.0f, 7.04f}, std::pair{45.98f, 7.10f}}) {
        auto* p = new TrackPoint(static_cast<long>(t->size()), lat, lon, 1500.0f);
        p->setTrack(t.get());
        t->push_back(p);
    }
    render.setTrack(t.get());
    world->add(&render);
    lookAt(AREA);
    world->setAngles(15, 320);
    world->display();
    GTPoint a = render.getScenePoint(1, true);
    GTPoint b = render.getScenePoint(2, true);
    worldtest::Pixel mid = worldtest::projectToWindow((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    SelectionResult r = world->select(static_cast<int>(std::lround(mid.x)), static_cast<int>(std::lround(mid.y)));
    ASSERT_EQ(r.getCount(), 1);
    EXPECT_EQ(r.name, "Point 2");
    world->remove(&render);
    render.setTrack(nullptr);
}

}  // namespace

namespace {

// Climbing at 1.5 m/s on the default gradient: light blue (0.5, 0.5, 1) when selected,
// at half brightness (0.25, 0.25, 0.5) otherwise.
TEST_F(TrackRenderTest, VerticalSpeedColoursOnScreen) {
    auto t = eastwardTrack(20);
    render.setUseVarioGradient(true);
    render.setDisplayShadow(false);
    render.setTrack(t.get());
    world->add(&render);
    world->setSWRenderingUsed(true);  // sharp lines: whole pixels in the line's colour
    lookAt(AREA);
    for (bool selected : {true, false}) {
        render.setSelected(selected);
        world->display();
        worldtest::Frame f = worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H);
        GTPoint a = render.getScenePoint(9, true);
        GTPoint b = render.getScenePoint(10, true);
        worldtest::Pixel mid = worldtest::projectToWindow((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        // The pixel of the line nearest to the projected point: the bluest in a small column.
        const unsigned char* best = nullptr;
        for (int dy = -2; dy <= 2; ++dy) {
            const unsigned char* c = f.at(static_cast<int>(mid.x), static_cast<int>(mid.y) + dy);
            if (!best || c[2] - c[0] > best[2] - best[0]) best = c;
        }
        ASSERT_NE(best, nullptr);
        const int expected[3] = {selected ? 128 : 64, selected ? 128 : 64, selected ? 255 : 128};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(best[k], expected[k], 3) << "selected " << selected << " channel " << k;
    }
    world->remove(&render);
    render.setTrack(nullptr);
}

}  // namespace
