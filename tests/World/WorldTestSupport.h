// Shared pieces of the scene tests: a synthetic DEM written into a temporary folder and a
// scene drawn in an off-screen context.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Elevation/Elevation.h"
#include "Toolkit/Projection.h"
#include "World/OffscreenGLContext.h"
#include "World/TerrainSurface.h"
#include "World/World3D.h"
#include "World/WorldObject.h"
#include "support/TestSupport.h"

namespace worldtest {

constexpr int VIEW_W = 320;
constexpr int VIEW_H = 240;
constexpr float Z_SCALE = 5.0f;

// Writes a DEM pair (dialect with BYTEORDER, big-endian 16-bit heights) whose sample at
// column c and row r (row 0 north) is height(c, r).
inline void writeDem(const testsupport::TempDir& dir, const std::string& base, double west, double north, double cell,
                     int columns, int rows, const std::function<int(int, int)>& height) {
    std::ofstream hdr(dir.file(base + ".hdr"));
    hdr << "BYTEORDER M\nNODATA -9999\nULXMAP " << west << "\nULYMAP " << north << "\nXDIM " << cell << "\nYDIM "
        << cell << "\nNCOLS " << columns << "\nNROWS " << rows << "\n";
    std::ofstream dem(dir.file(base + ".dem"), std::ios::binary);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(height(c, r)));
            char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
            dem.write(bytes, 2);
        }
    }
}

// Points the shared catalogue at a folder holding one DEM; empties it again at the end.
class DemCatalogue {
  public:
    DemCatalogue(double west, double north, double cell, int columns, int rows,
                 const std::function<int(int, int)>& height) {
        writeDem(dir, "test_dem", west, north, cell, columns, rows, height);
        Elevation::shared().clearBuffers();
        Elevation::shared().setInterpolation(Elevation::Bilinear);
        Elevation::shared().scanDir(dir.path().string());
    }
    ~DemCatalogue() {
        Elevation::shared().clearBuffers();
        // A folder without DEM files leaves the catalogue empty for the next test.
        testsupport::writeFile(empty.path() / "none.txt", "no DEM here\n");
        Elevation::shared().scanDir(empty.path().string());
        Elevation::shared().setInterpolation(Elevation::Bicubic);
    }

  private:
    testsupport::TempDir dir;
    testsupport::TempDir empty;
};

// Window pixel (origin bottom left) of a scene point, with the matrices of the last draw.
struct Pixel {
    double x = 0;
    double y = 0;
    double depth = 0;
};

inline Pixel projectToWindow(double x, double y, double z) {
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Pixel p;
    gluProject(x, y, z, model, proj, viewport, &p.x, &p.y, &p.depth);
    return p;
}

// RGBA bytes of the whole viewport, row 0 at the bottom.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
    // Largest value of one channel minus the others in a (2r+1)^2 square: how strongly the
    // neighbourhood shows that colour.
    int dominance(int x, int y, int channel, int r = 1) const {
        int best = -255;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const unsigned char* c = at(px, py);
                int others = 0;
                for (int k = 0; k < 3; ++k) {
                    if (k != channel) others = std::max(others, static_cast<int>(c[k]));
                }
                best = std::max(best, static_cast<int>(c[channel]) - others);
            }
        }
        return best;
    }
};

inline Frame readFrame(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.rgba.resize(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

// One terrain surface drawn by a scene on its own, without the Terrain that would choose it.
class SurfaceInScene : public WorldObject {
  public:
    explicit SurfaceInScene(TerrainSurface& s) : surface(s) {}
    void render() const override { surface.draw(TerrainFrame()); }
    GTCube getBoundingBox() const override { return GTCube(); }

  private:
    TerrainSurface& surface;
};

// A scene in an off-screen context, projected around (46 N, 7 E), looking straight down.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ctx.valid()) GTEST_SKIP() << "no OpenGL context: " << ctx.error();
        world = std::make_unique<World3D>(&proj, Z_SCALE);
        world->initOpenGL();
        world->setDisplaySize(VIEW_W, VIEW_H);
    }

    // Fits the camera to a geographic area (x west, y north, degrees).
    void lookAt(const GTRectangle& area) {
        world->setAngles(0, 0);
        world->centerAround(proj.getProjectedArea(area));
    }

    OffscreenGLContext ctx{VIEW_W, VIEW_H};
    GTCylindricalEquidistantProjection proj{GTCoordinates(46.0, 7.0, 0.0)};
    std::unique_ptr<World3D> world;
};

}  // namespace worldtest
