// The picture maker builds every OpenGL object once, in its one context: the draped map is
// a single texture (a second build used to leak a full-size copy of it).
#include "SceneRenderer.h"

#include "SVClasses/GdalSetup.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "World/OffscreenGLContext.h"
#include "World/World3D.h"
#include "support/TestSupport.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Texture names of the current context that name a texture (among the first few hundred).
int liveTextures() {
    int count = 0;
    for (GLuint name = 1; name <= 512; ++name) count += glIsTexture(name) == GL_TRUE;
    return count;
}

const char* const FLIGHT = "AXCS000\r\nHFDTE150705\r\n"
                           "B1200004530000N00630000EA0100001000\r\n"
                           "B1201004531000N00631000EA0105001050\r\n"
                           "B1202004532000N00632000EA0110001100\r\n";

}  // namespace

TEST(SceneRenderer, DrapedMapIsOneTextureDeletedWithTheRenderer) {
    OffscreenGLContext context(160, 100);
    if (!context.valid()) GTEST_SKIP() << "no OpenGL context: " << context.error();
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "Maps");
    testsupport::writeFile(dir.path() / "flight.igc", FLIGHT);
    {
        GdalSetup::registerDrivers();
        GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
        GDALDatasetPtr map(gtiff->Create(dir.file("Maps/area.tif").c_str(), 64, 64, 3, GDT_Byte, nullptr));
        double transform[6] = {6.4, 0.005, 0.0, 45.6, 0.0, -0.005};
        map->SetGeoTransform(transform);
        map->SetProjection(SRS_WKT_WGS84_LAT_LONG);
    }
    Skyvell& core = Skyvell::handle();
    core.setSupportFolder(dir.path().string());
    testing::internal::CaptureStderr();
    core.init(nullptr, 0, 100);

    RenderOptions options;
    options.files = {dir.file("flight.igc")};
    options.map = "area.tif";
    const int before = liveTextures();
    {
        SceneRenderer renderer(options, context);
        renderer.openDocuments();
        renderer.applyMap();
        EXPECT_EQ(liveTextures(), before + 1);
        EXPECT_FALSE(renderer.draw().empty());
        EXPECT_EQ(liveTextures(), before + 1);
    }
    EXPECT_EQ(liveTextures(), before);
    testing::internal::GetCapturedStderr();
}

// Without a camera the picture holds the whole flight, its heights included.
TEST(SceneRenderer, DefaultCameraShowsTheWholeFlight) {
    OffscreenGLContext context(200, 120);
    if (!context.valid()) GTEST_SKIP() << "no OpenGL context: " << context.error();
    testsupport::TempDir dir;
    // A long glide with a high climb in the middle: 45.30N 6.30E at 1000 m, 45.45N 6.60E at
    // 3500 m, 45.31N 6.31E at 500 m.
    testsupport::writeFile(dir.path() / "flight.igc", "AXCS000\r\nHFDTE150705\r\n"
                                                      "B1200004518000N00618000EA0100001000\r\n"
                                                      "B1230004527000N00636000EA0350003500\r\n"
                                                      "B1300004518600N00618600EA0050000500\r\n");
    Skyvell& core = Skyvell::handle();
    core.setSupportFolder(dir.path().string());
    testing::internal::CaptureStderr();
    core.init(nullptr, 0, 100);
    RenderOptions options;
    options.files = {dir.file("flight.igc")};
    {
        SceneRenderer renderer(options, context);
        renderer.openDocuments();
        EXPECT_FALSE(renderer.draw().empty());
        SVViewManager& vm = core.getViewManager();
        const float z = vm.getWorld3D()->getVerticalScale();
        GLdouble model[16], proj[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const double fixes[][3] = {{45.30, 6.30, 1000}, {45.45, 6.60, 3500}, {45.31, 6.31, 500}};
        for (const auto& f : fixes) {
            const GTPoint p = vm.getProjection().project(GTCoordinates(f[0], f[1]));
            GLdouble wx = 0, wy = 0, wz = 0;
            gluProject(p.x, p.y, f[2] * z, model, proj, viewport, &wx, &wy, &wz);
            EXPECT_TRUE(wx >= 0 && wx <= 200 && wy >= 0 && wy <= 120 && wz > 0 && wz < 1)
                << f[0] << " " << f[1] << " at " << wx << ", " << wy << ", " << wz;
        }
    }
    testing::internal::GetCapturedStderr();
}
