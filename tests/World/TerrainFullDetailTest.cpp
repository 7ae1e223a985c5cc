#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Document/SVDocument.h"
#include "Elevation/Elevation.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/Terrain.h"
#include "WorldTestSupport.h"

namespace {

using worldtest::DemCatalogue;
using worldtest::SceneTest;

GTColorGradient gradient() {
    GTColorGradient g;
    g.addColor(GTColor(0, 1, 0), 0);
    g.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    g.addColor(GTColor(1, 1, 0.6f), 3500);
    return g;
}

// A slope with sharp bumps of up to 400 m in its western half, that only the DEM's own
// spacing shows: fine tiles there, coarse ones on the smooth half, seams between them.
int roughHeight(int c, int r) {
    if (c > 200) return 500 + 2 * c;
    std::uint32_t h = static_cast<std::uint32_t>(c) * 73856093u ^ static_cast<std::uint32_t>(r) * 19349663u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return 500 + 2 * c + static_cast<int>((h >> 8) % 400);
}

class TerrainFullDetailTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        terrain = std::make_unique<Terrain>(gradient(), GTColor(0, 0, 1), world.get(), settings);
        world->add(terrain.get());
    }
    void TearDown() override {
        if (world && terrain) world->remove(terrain.get());
        terrain.reset();
    }
    // Draws until the view needs no finer tile (one level more at least each round).
    void drawRefined() {
        world->display();
        for (int round = 0; terrain->tilesPending() && round < 64; ++round) {
            terrain->waitForTiles();
            world->display();
        }
        ASSERT_FALSE(terrain->tilesPending());
    }
    worldtest::Frame frame() const { return worldtest::readFrame(worldtest::VIEW_W, worldtest::VIEW_H); }

    GTProperties settings;
    std::unique_ptr<Terrain> terrain;
};

bool isBackground(const unsigned char* c) { return c[0] == 128 && c[1] == 128 && c[2] == 128; }

// The generated valley (sharp ridges, a 3 arc-second grid) under the demo flight.
TEST_F(TerrainFullDetailTest, DrawsTheValleyWhereTheGridDrawsIt) {
    const auto flight = testsupport::generatedFixture("Flights/DemoFlight.igc");
    testsupport::TempDir dems;
    for (const char* f : {"DemoValley.hdr", "DemoValley.dem"})
        std::filesystem::copy_file(testsupport::generatedFixture("DEMs") / f, dems.path() / f);
    Elevation::shared().clearBuffers();
    Elevation::shared().scanDir(dems.path().string());
    std::ifstream in(flight, std::ios::binary);
    std::unique_ptr<SVDocument> doc(IGCFormat().readDocument(in));
    ASSERT_TRUE(doc && doc->getTrackNumber() > 0);
    double west = 180, east = -180, north = -90, south = 90;
    for (const TrackPoint* p : *doc->getTrack(0)) {
        west = std::min(west, double(p->lon));
        east = std::max(east, double(p->lon));
        north = std::max(north, double(p->lat));
        south = std::min(south, double(p->lat));
    }
    const double margin = 0.1 * std::max(east - west, north - south);
    const GTRectangle area(west - margin, north + margin, east - west + 2 * margin, north - south + 2 * margin);
    proj.setProjectionCenter(GTCoordinates((north + south) / 2, (west + east) / 2, 0));
    world->setProjection(&proj);
    terrain->setArea(area);
    ASSERT_TRUE(terrain->isAreaLoaded());
    lookAt(area);
    world->setAngles(20, 30);
    world->display();
    const worldtest::Frame grid = frame();
    terrain->setDetail(Terrain::Full);
    drawRefined();
    const worldtest::Frame full = frame();
    EXPECT_GT(terrain->getTrianglesDrawn(), 2 * 100 * 100) << "no finer than the grid";
    int ground = 0, moved = 0, greener = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const bool a = !isBackground(grid.at(x, y)), b = !isBackground(full.at(x, y));
            ground += a;
            moved += a != b;
            greener += a && b && std::abs(grid.at(x, y)[1] - full.at(x, y)[1]) > 60;
        }
    }
    ASSERT_GT(ground, grid.width * grid.height / 5);
    // Only the outline of the peaks may move, by a pixel or two.
    EXPECT_LT(moved, ground / 50) << moved << " of " << ground;
    // The same colours by height and the same light, give or take the finer slopes.
    EXPECT_LT(greener, ground / 20) << greener << " of " << ground;
    Elevation::shared().clearBuffers();
}

// Against a magenta background, every pixel over the block's footprint is ground: a crack
// between tiles of different levels would show the background. Checked at every frame of
// the refinement, when coarse tiles stand in beside finer ones.
TEST_F(TerrainFullDetailTest, SeamsBetweenLevelsLeaveNoHoles) {
    DemCatalogue dem(6.9, 46.1, 0.0005, 401, 401, roughHeight);
    terrain->setDetail(Terrain::Full);
    const GTRectangle area(6.91, 46.09, 0.18, 0.18);
    const GTPoint corners[4] = {proj.project(GTCoordinates(area.y, area.x)),
                                proj.project(GTCoordinates(area.y, area.x + area.width)),
                                proj.project(GTCoordinates(area.y - area.height, area.x + area.width)),
                                proj.project(GTCoordinates(area.y - area.height, area.x))};
    for (const float theta : {30.0f, 200.0f}) {
        // The second view as on a software renderer, whose tiles are display lists.
        world->setSWRenderingUsed(theta > 100);
        terrain->setArea(area);  // from the coarsest tiles again
        lookAt(area);
        world->setAngles(theta, 310);
        world->zoom(-45);  // close: fine tiles in front, coarse ones behind
        glClearColor(1, 0, 1, 1);
        int frames = 0, triangles = 0;
        for (bool more = true; more && frames < 64; ++frames) {
            world->display();
            EXPECT_GE(terrain->getTrianglesDrawn(), triangles) << "the ground got coarser";
            triangles = terrain->getTrianglesDrawn();
            const worldtest::Frame f = frame();
            // The footprint at the lowest ground (500 m): every ray through it meets the ground.
            worldtest::Pixel quad[4];
            for (int i = 0; i < 4; ++i)
                quad[i] = worldtest::projectToWindow(corners[i].x, corners[i].y, 500 * worldtest::Z_SCALE);
            auto inside = [&](double x, double y) {
                // Two pixels in from every edge, whichever way the quad turns.
                int sign = 0;
                for (int i = 0; i < 4; ++i) {
                    const worldtest::Pixel &a = quad[i], &b = quad[(i + 1) % 4];
                    const double side =
                        ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
                    const int s = side > 2 ? 1 : side < -2 ? -1 : 0;
                    if (s == 0 || (sign != 0 && s != sign)) return false;
                    sign = s;
                }
                return true;
            };
            int checked = 0, holes = 0;
            for (int y = 0; y < f.height; ++y) {
                for (int x = 0; x < f.width; ++x) {
                    if (!inside(x + 0.5, y + 0.5)) continue;
                    ++checked;
                    const unsigned char* c = f.at(x, y);
                    holes += c[0] == 255 && c[1] == 0 && c[2] == 255;
                }
            }
            EXPECT_GT(checked, f.width * f.height / 4) << theta;
            EXPECT_EQ(holes, 0) << theta << " at frame " << frames;
            more = terrain->tilesPending();
            if (more) terrain->waitForTiles();
        }
        EXPECT_GE(frames, 3) << "no level between the coarsest and the finest";
        EXPECT_FALSE(terrain->tilesPending());
    }
}

TEST_F(TerrainFullDetailTest, CoarseGroundFirstThenFinerTiles) {
    DemCatalogue dem(6.9, 46.1, 0.0005, 401, 401, roughHeight);
    settings.set("TerrainDetail", "1");
    terrain->loadSettings();
    ASSERT_EQ(terrain->getDetail(), Terrain::Full);
    const GTRectangle area(6.91, 46.09, 0.18, 0.18);
    terrain->setArea(area);
    lookAt(area);
    world->setAngles(30, 310);
    world->zoom(-45);
    // The first frame draws the coarsest tiles at once, without waiting for the finer ones.
    world->display();
    const int first = terrain->getTrianglesDrawn();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 2 * 64 * 64 + 4 * 2 * 64);
    EXPECT_TRUE(terrain->tilesPending());
    drawRefined();
    EXPECT_GT(terrain->getTrianglesDrawn(), 2 * first);
    // Back to the grid, and a stored value that names no mode keeps the grid.
    terrain->setDetail(Terrain::Grid);
    world->display();
    EXPECT_EQ(terrain->getTrianglesDrawn(), 0);
    EXPECT_FALSE(terrain->tilesPending());
    settings.set("TerrainDetail", "7");
    terrain->loadSettings();
    EXPECT_EQ(terrain->getDetail(), Terrain::Grid);
}

TEST_F(TerrainFullDetailTest, PickingFindsTheDemHeightWithinOneSample) {
    // Ridges 8 samples apart, far finer than a 100-cell grid over the area.
    constexpr double CELL = 0.001;
    DemCatalogue dem(6.9, 46.1, CELL, 201, 201, [](int c, int r) {
        return 1000 + static_cast<int>(150 * std::sin(c * 0.785) + 100 * std::cos(r * 0.6));
    });
    terrain->setDetail(Terrain::Full);
    const GTRectangle area(6.91, 46.09, 0.18, 0.18);
    terrain->setArea(area);
    lookAt(area);
    // Straight down and close, so that the pixel of a ground point shows that point and
    // covers a few metres of it.
    world->setCenter(GTCoordinates(46.0, 7.0));  // at the ground under it
    world->zoom(-95);
    drawRefined();
    int picked = 0;
    for (const GTCoordinates& g :
         {GTCoordinates(46.0, 7.0), GTCoordinates(46.0015, 6.9985), GTCoordinates(45.9985, 7.002)}) {
        const float ground = Elevation::shared().getElevation(g.lat, g.lon);
        const GTPoint p = proj.project(g);
        const worldtest::Pixel px = worldtest::projectToWindow(p.x, p.y, ground * worldtest::Z_SCALE);
        if (px.x < 0 || px.y < 0 || px.x >= worldtest::VIEW_W || px.y >= worldtest::VIEW_H) continue;
        const GTCoordinates found =
            world->getCoordinates(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
        ASSERT_TRUE(found.posValid()) << g;
        EXPECT_NEAR(found.lat, g.lat, CELL) << g;
        EXPECT_NEAR(found.lon, g.lon, CELL) << g;
        // The ground where the ray met it, as the catalogue has it (the highest point under
        // the pixel: a few metres on these slopes).
        EXPECT_NEAR(found.alt, Elevation::shared().getElevation(found.lat, found.lon), 6.0) << g;
        ++picked;
    }
    EXPECT_EQ(picked, 3);
}

}  // namespace
