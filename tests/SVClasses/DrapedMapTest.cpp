#include "SVClasses/DrapedMap.h"

#include "SVClasses/GdalSetup.h"
#include "SVClasses/Map.h"
#include "SVClasses/ViewTestObjects.h"
#include "Toolkit/Color.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/Projection.h"
#include "World/OffscreenGLContext.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "World/World3D.h"

#include <GL/gl.h>
#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using viewtest::liveTextures;
using viewtest::memoryMap;

// The draped map alone, over a terrain in an off-screen OpenGL context.
class DrapedMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gl = std::make_unique<OffscreenGLContext>(64, 64);
        if (!gl->valid()) GTEST_SKIP() << "no OpenGL context: " << gl->error();
        world = std::make_unique<World3D>(&proj, 5.0f);
        terrain = std::make_unique<Terrain>(GTColorGradient(), GTColor(0, 0, 1), world.get(), props);
        world->add(terrain.get());
        world->initOpenGL();
        before = liveTextures();
        testing::internal::CaptureStderr();  // the maps say when they go
    }

    void TearDown() override {
        if (gl && gl->valid()) testing::internal::GetCapturedStderr();
    }

    GTProperties props{"", false};
    std::unique_ptr<OffscreenGLContext> gl;
    GTCylindricalEquidistantProjection proj;
    std::unique_ptr<World3D> world;
    std::unique_ptr<Terrain> terrain;
    int before = 0;
};

TEST_F(DrapedMapTest, OptionsChosenWithoutAMapReachTheMapsDrapedLater) {
    DrapedMap draped(*world, *terrain);
    TextureGLOptions options;
    options.wrap = GL_REPEAT;
    options.combine = GL_BLEND;
    draped.setModulate(true);  // nothing to modulate: no texture is made
    draped.setTextureOptions(options);
    EXPECT_EQ(terrain->getMap(), nullptr);
    EXPECT_EQ(liveTextures(), before);

    draped.setMap(memoryMap("a.tif.vrt"), false, false);
    ASSERT_NE(terrain->getMap(), nullptr);
    EXPECT_EQ(terrain->getMap()->getGLOptions().wrap, GL_REPEAT);
    EXPECT_EQ(terrain->getMap()->getEnvironmentMode(), Texture::Decal);
    draped.setModulate(true);
    EXPECT_EQ(terrain->getMap()->getEnvironmentMode(), Texture::Modulate);
    options.wrap = GL_CLAMP_TO_BORDER;
    draped.setTextureOptions(options);
    EXPECT_EQ(terrain->getMap()->getGLOptions().wrap, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(draped.getTextureOptions().combine, GL_BLEND);
}

TEST_F(DrapedMapTest, OneTextureAtATimeAndNoneOnceTheDrapingGoes) {
    {
        DrapedMap draped(*world, *terrain);
        draped.setMap(memoryMap("a.tif.vrt"), true, false);
        const GLuint first = terrain->getMap()->getTextureName();
        draped.setMap(memoryMap("b.tif.vrt"), true, true);
        EXPECT_EQ(draped.getMap()->getFileName(), "b.tif.vrt");
        EXPECT_FALSE(glIsTexture(first));
        EXPECT_EQ(liveTextures(), before + 1);

        // A map without geotransform is refused and takes the shown one with it.
        EXPECT_THROW(draped.setMap(memoryMap("bare.tif.vrt", false), true, false), Exception);
        EXPECT_EQ(draped.getMap(), nullptr);
        EXPECT_EQ(terrain->getMap(), nullptr);
        EXPECT_EQ(liveTextures(), before);

        draped.setMap(memoryMap("c.tif.vrt"), true, false);
        EXPECT_EQ(liveTextures(), before + 1);
    }
    // The terrain was let go of the texture before it was deleted.
    EXPECT_EQ(terrain->getMap(), nullptr);
    EXPECT_EQ(liveTextures(), before);
}
