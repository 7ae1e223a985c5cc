// Map textures in a real OpenGL context: texel layout, border, scale factor against the
// implementation's maximum size, and texture coordinates of the map's corners.
#include "World/Texture.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"
#include "World/OffscreenGLContext.h"
#include "World/OpenGLUtils.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// An in-memory map of width x height pixels; pixel(band, x, y) gives the bytes.
GDALDatasetPtr memoryMap(int width, int height, int bands, unsigned char (*pixel)(int, int, int), double west = 6.0,
                         double north = 46.0, double step = 0.125) {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr ds(mem->Create("", width, height, bands, GDT_Byte, nullptr));
    double transform[6] = {west, step, 0.0, north, 0.0, -step};
    ds->SetGeoTransform(transform);
    std::vector<unsigned char> data(static_cast<size_t>(width) * height);
    for (int b = 1; b <= bands; ++b) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) data[y * width + x] = pixel(b, x, y);
        EXPECT_EQ(ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, width, height, data.data(), width, height, GDT_Byte, 0,
                                                 0, nullptr),
                  CE_None);
    }
    return ds;
}

unsigned char pattern(int band, int x, int y) { return static_cast<unsigned char>(10 * band + 3 * x + 7 * y); }

// The texels of the bound texture, read back in its own format.
std::vector<unsigned char> readTexels(const Texture& texture, GLenum format, int components) {
    texture.bindToGLContext();
    std::vector<unsigned char> texels(static_cast<size_t>(texture.getTextureWidth()) * texture.getTextureHeight() *
                                      components);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

GLint internalFormatOf(const Texture& texture) {
    texture.bindToGLContext();
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

class TextureTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!context.valid()) GTEST_SKIP() << "no OpenGL context: " << context.error();
        maxSize = getMaxTextureSize(GL_RGBA, 0, GL_RGBA, GL_UNSIGNED_BYTE);
    }
    OffscreenGLContext context{16, 16};
    int maxSize = 0;
};

}  // namespace

TEST_F(TextureTest, MaximumSizeMatchesTheImplementationLimit) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    EXPECT_EQ(maxSize, std::min(limit, 32768));
    EXPECT_TRUE(testTexture(GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_FALSE(testTexture(GL_RGBA, 2 * maxSize, 2 * maxSize, 0, GL_RGBA, GL_UNSIGNED_BYTE));
    EXPECT_FALSE(clearGLErrorState(false));
}

TEST_F(TextureTest, GreyMapInModulateModeIsLuminanceAlphaWithWhitePadding) {
    GDALDatasetPtr map = memoryMap(6, 3, 1, pattern);
    Texture texture(map.get(), Texture::Modulate, false);
    EXPECT_EQ(texture.getScaleFactor(), 1);
    EXPECT_EQ(texture.getTextureWidth(), 8);
    EXPECT_EQ(texture.getTextureHeight(), 4);
    EXPECT_EQ(internalFormatOf(texture), GL_LUMINANCE_ALPHA);
    const auto t = readTexels(texture, GL_LUMINANCE_ALPHA, 2);
    auto at = [&](int x, int y) { return &t[(y * 8 + x) * 2]; };
    // Inside the image (away from the border texels): the map's grey, opaque.
    EXPECT_EQ(at(2, 1)[0], pattern(1, 2, 1));
    EXPECT_EQ(at(2, 1)[1], 255);
    EXPECT_EQ(at(5, 2)[0], pattern(1, 5, 2));
    // Padding right of the image (column 6) and the border: white and opaque.
    EXPECT_EQ(at(6, 1)[0], 255);
    EXPECT_EQ(at(6, 1)[1], 255);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 0)[0], 255) << x;
    for (int y = 0; y < 4; ++y) EXPECT_EQ(at(7, y)[0], 255) << y;
}

TEST_F(TextureTest, GreyMapInDecalModeIsRgbaWithTransparentPadding) {
    GDALDatasetPtr map = memoryMap(6, 3, 1, pattern);
    Texture texture(map.get(), Texture::Decal, false);
    EXPECT_EQ(internalFormatOf(texture), GL_RGBA);
    const auto t = readTexels(texture, GL_RGBA, 4);
    auto at = [&](int x, int y) { return &t[(y * 8 + x) * 4]; };
    const unsigned char grey = pattern(1, 3, 2);
    EXPECT_EQ(at(3, 2)[0], grey);
    EXPECT_EQ(at(3, 2)[1], grey);
    EXPECT_EQ(at(3, 2)[2], grey);
    EXPECT_EQ(at(3, 2)[3], 255);
    EXPECT_EQ(at(6, 2)[3], 0);  // padding
    EXPECT_EQ(at(3, 3)[3], 0);  // last row: padding and border
    EXPECT_EQ(at(0, 1)[3], 0);  // border column over the image
    EXPECT_EQ(at(0, 1)[0], 0);
}

TEST_F(TextureTest, RgbMapKeepsItsBandsInOrder) {
    GDALDatasetPtr map = memoryMap(5, 5, 3, pattern);
    Texture texture(map.get(), Texture::Modulate, false);
    const auto t = readTexels(texture, GL_RGBA, 4);
    auto at = [&](int x, int y) { return &t[(y * 8 + x) * 4]; };
    for (int b = 0; b < 3; ++b) EXPECT_EQ(at(2, 3)[b], pattern(b + 1, 2, 3)) << b;
    EXPECT_EQ(at(2, 3)[3], 255);
}

TEST_F(TextureTest, PaletteIsExpandedAndIndexesPastTheTableGiveBlack) {
    GDALDatasetPtr map = memoryMap(4, 4, 1, [](int, int x, int) -> unsigned char { return x == 2 ? 200 : x % 2; });
    GDALColorTable table;
    GDALColorEntry red{255, 0, 0, 255};
    GDALColorEntry green{0, 255, 0, 255};
    table.SetColorEntry(0, &red);
    table.SetColorEntry(1, &green);
    map->GetRasterBand(1)->SetColorTable(&table);
    map->GetRasterBand(1)->SetColorInterpretation(GCI_PaletteIndex);
    Texture texture(map.get(), Texture::Modulate, false);
    EXPECT_EQ(internalFormatOf(texture), GL_RGBA);
    const auto t = readTexels(texture, GL_RGBA, 4);
    auto at = [&](int x, int y) { return &t[(y * 4 + x) * 4]; };
    EXPECT_EQ(at(1, 1)[1], 255);  // index 1: green
    EXPECT_EQ(at(1, 1)[0], 0);
    EXPECT_EQ(at(2, 1)[0], 0);  // index 200: no such entry
    EXPECT_EQ(at(2, 1)[1], 0);
}

TEST_F(TextureTest, UnsupportedBandCountBuildsNothing) {
    GDALDatasetPtr map = memoryMap(4, 4, 5, pattern);
    testing::internal::CaptureStderr();
    Texture texture(map.get(), Texture::Modulate, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture.getScaleFactor(), 0);
    EXPECT_NE(err.find("Unsupported number of bands in GDALDataset: 5\n"), std::string::npos) << err;
    float s = 1, t = 1;
    texture.getTextureCoordinatesForPoint(GTCoordinates(45.0, 7.0), s, t);
    EXPECT_EQ(s, 0.0f);
}

TEST_F(TextureTest, MapWiderThanTheLimitIsScaledDown) {
    // Wider than the largest texture: the first power of two above it is refused once.
    const int width = maxSize + maxSize / 2;
    GDALDatasetPtr map = memoryMap(width, 8, 1, [](int, int, int) -> unsigned char { return 9; });
    Texture texture(map.get(), Texture::Modulate, false);
    EXPECT_EQ(texture.getScaleFactor(), 2);
    EXPECT_EQ(texture.getTextureWidth(), maxSize);
    EXPECT_EQ(texture.getTextureHeight(), 4);
    // The image area is width / 2 texels wide: the map's east edge lies there.
    float s = 0, t = 0;
    texture.getTextureCoordinatesForPoint(GTCoordinates(46.0 - 8 * 0.125, 6.0 + width * 0.125), s, t);
    EXPECT_FLOAT_EQ(s, static_cast<float>(width / 2) / maxSize);
    EXPECT_FLOAT_EQ(t, 1.0f);
}

TEST_F(TextureTest, DivideBy2HalvesOnlyAbove64Texels) {
    GDALDatasetPtr small = memoryMap(128, 64, 1, pattern);
    Texture kept(small.get(), Texture::Modulate, true);
    EXPECT_EQ(kept.getScaleFactor(), 1);
    EXPECT_EQ(kept.getTextureWidth(), 128);
    GDALDatasetPtr larger = memoryMap(256, 130, 1, pattern);
    Texture halved(larger.get(), Texture::Modulate, true);
    EXPECT_EQ(halved.getScaleFactor(), 2);
    EXPECT_EQ(halved.getTextureWidth(), 128);
    EXPECT_EQ(halved.getTextureHeight(), 128);
}

TEST_F(TextureTest, CornersOfTheMapGetTheirTextureCoordinates) {
    GDALDatasetPtr map = memoryMap(24, 10, 3, pattern);  // 6E..9E, 46N..44.75N
    Texture texture(map.get(), Texture::Decal, false);
    float s = -1, t = -1;
    texture.getTextureCoordinatesForPoint(GTCoordinates(46.0, 6.0), s, t);
    EXPECT_FLOAT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);
    texture.getTextureCoordinatesForPoint(GTCoordinates(44.75, 9.0), s, t);
    EXPECT_FLOAT_EQ(s, 24.0f / 32.0f);
    EXPECT_FLOAT_EQ(t, 10.0f / 16.0f);
}

TEST_F(TextureTest, RealWorldMapInLatitudeAndLongitude) {
    const auto path = testsupport::sharedData("maps/land_shallow_topo_2048.tif");
    SKIP_IF_MISSING(path);
    GDALDatasetPtr map = GdalSetup::openRaster(path.string());
    ASSERT_TRUE(map);
    Texture texture(map.get(), Texture::Modulate, false);
    EXPECT_EQ(texture.getTextureWidth(), 512);
    EXPECT_EQ(texture.getTextureHeight(), 256);
    double gt[6];
    map->GetGeoTransform(gt);
    float s = -1, t = -1;
    texture.getTextureCoordinatesForPoint(GTCoordinates(gt[3], gt[0]), s, t);
    EXPECT_NEAR(s, 0.0f, 1e-6);
    EXPECT_NEAR(t, 0.0f, 1e-6);
    texture.getTextureCoordinatesForPoint(GTCoordinates(gt[3] + 256 * gt[5], gt[0] + 512 * gt[1]), s, t);
    EXPECT_NEAR(s, 1.0f, 1e-6);
    EXPECT_NEAR(t, 1.0f, 1e-6);
}

TEST_F(TextureTest, ProjectedMapConvertsFromWgs84) {
    const auto path = testsupport::sharedData("maps/RGB.byte.tif");
    SKIP_IF_MISSING(path);
    GDALDatasetPtr map = GdalSetup::openRaster(path.string());
    ASSERT_TRUE(map);
    Texture texture(map.get(), Texture::Modulate, false);
    // 791 x 718 pixels in UTM 18N: the centre of the image lies near 24.4N 77.5W.
    float s = -1, t = -1;
    texture.getTextureCoordinatesForPoint(GTCoordinates(24.4, -77.5), s, t);
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 791.0f / 1024.0f);
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 718.0f / 1024.0f);
}

TEST_F(TextureTest, MapWithoutGeotransformIsRefused) {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr ds(mem->Create("", 4, 4, 1, GDT_Byte, nullptr));
    try {
        Texture texture(ds.get(), Texture::Modulate, false);
        FAIL() << "no exception";
    } catch (Exception& e) {
        EXPECT_EQ(e.what(), "Could not get geographic transormation");
    }
}

TEST_F(TextureTest, ModeChangeRebuildsTheTexture) {
    GDALDatasetPtr map = memoryMap(6, 3, 1, pattern);
    Texture texture(map.get(), Texture::Modulate, false);
    EXPECT_EQ(internalFormatOf(texture), GL_LUMINANCE_ALPHA);
    texture.setEnvironmentMode(Texture::Decal);
    EXPECT_EQ(texture.getEnvironmentMode(), Texture::Decal);
    EXPECT_EQ(internalFormatOf(texture), GL_RGBA);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_DECAL);
    EXPECT_NE(texture.getTextureName(), 0u);
}

TEST_F(TextureTest, LargeMapGivesATextureWithinTheLimitsReadInStrips) {
    // 12000 x 12000 pixels on disk, sparse (blocks never written read as 0): a 16384-texel
    // texture would take 512 MB, more than a build may, so the map is reduced to 8192 texels.
    testsupport::TempDir dir;
    const std::string path = dir.file("large.tif");
    {
        GdalSetup::registerDrivers();
        const char* options[] = {"TILED=YES", "SPARSE_OK=YES", "BLOCKXSIZE=512", "BLOCKYSIZE=512", nullptr};
        GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
        GDALDatasetPtr ds(gtiff->Create(path.c_str(), 12000, 12000, 1, GDT_Byte, const_cast<char**>(options)));
        ASSERT_TRUE(ds);
        double transform[6] = {6.0, 0.0001, 0.0, 46.0, 0.0, -0.0001};
        ds->SetGeoTransform(transform);
        // Two blocks with values of their own, far apart: in different strips of the build.
        std::vector<unsigned char> block(512 * 512, 100);
        ASSERT_EQ(ds->GetRasterBand(1)->WriteBlock(0, 0, block.data()), CE_None);
        std::fill(block.begin(), block.end(), 200);
        ASSERT_EQ(ds->GetRasterBand(1)->WriteBlock(20, 20, block.data()), CE_None);  // pixels 10240 to 10751
    }
    GDALDatasetPtr map(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(map);
    Texture texture(map.get(), Texture::Modulate, false);
    const int w = texture.getTextureWidth(), h = texture.getTextureHeight();
    EXPECT_LE(w, maxSize);
    EXPECT_LE(static_cast<long long>(w) * h * 2, Texture::MAX_TEXTURE_BYTES);
    EXPECT_EQ(w, 8192);
    EXPECT_EQ(h, 8192);
    ASSERT_EQ(texture.getScaleFactor(), 2);
    EXPECT_EQ(internalFormatOf(texture), GL_LUMINANCE_ALPHA);

    const auto t = readTexels(texture, GL_LUMINANCE_ALPHA, 2);
    auto grey = [&](int x, int y) { return t[(static_cast<std::size_t>(y) * w + x) * 2]; };
    EXPECT_EQ(grey(100, 100), 100);
    EXPECT_EQ(grey(5300, 5300), 200);  // pixel 10600
    EXPECT_EQ(grey(3000, 5300), 0);    // a block never written
    EXPECT_EQ(grey(7000, 7000), 255);  // padding past the image's 6000 texels
    EXPECT_EQ(grey(100, 0), 255);      // border
}
