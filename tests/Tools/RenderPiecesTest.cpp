#include "FreeTypeRasterizer.h"
#include "PngFile.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

TEST(PngFile, WritesThePixelsTopRowFirst) {
    testsupport::TempDir dir;
    const int w = 4, h = 3;
    std::vector<std::uint8_t> rgb(w * h * 3, 0);
    rgb[0] = 255;                              // top-left red
    rgb[((h - 1) * w + w - 1) * 3 + 2] = 255;  // bottom-right blue
    const std::string path = dir.file("p.png");
    writePng(path, w, h, rgb);
    EXPECT_EQ(testsupport::readFile(path).substr(1, 3), "PNG");

    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.c_str(), GA_ReadOnly));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->GetRasterXSize(), w);
    EXPECT_EQ(ds->GetRasterYSize(), h);
    std::vector<std::uint8_t> back(rgb.size());
    int bands[3] = {1, 2, 3};
    ASSERT_EQ(ds->RasterIO(GF_Read, 0, 0, w, h, back.data(), w, h, GDT_Byte, 3, bands, 3, w * 3, 1, nullptr), CE_None);
    GDALClose(ds);
    EXPECT_EQ(back, rgb);
    // Only the picture is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(PngFile, RefusesMismatchedPixelsAndUnwritablePlaces) {
    testsupport::TempDir dir;
    EXPECT_THROW(writePng(dir.file("p.png"), 4, 4, std::vector<std::uint8_t>(10)), IllegalArgumentException);
    EXPECT_THROW(writePng(dir.file("missing/p.png"), 1, 1, std::vector<std::uint8_t>(3)), IOException);
}

TEST(FreeTypeRasterizer, DrawsLabelsWithAHalo) {
    FreeTypeRasterizer r;
    if (!r.valid()) GTEST_SKIP() << "font missing: " << FreeTypeRasterizer::DEFAULT_FONT;
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 0.8f};
    const float none[4] = {0, 0, 0, 0};
    const RGBAImage plain = r.render("Take-off", 14, white, none);
    const RGBAImage haloed = r.render("Take-off", 14, white, black);
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(plain.width, plain.height);
    EXPECT_EQ(plain.bytes.size(), static_cast<std::size_t>(plain.width) * plain.height * 4);
    int plainCover = 0, haloCover = 0, white255 = 0;
    for (std::size_t i = 3; i < plain.bytes.size(); i += 4) {
        plainCover += plain.bytes[i] > 0;
        haloCover += haloed.bytes[i] > 0;
        white255 += plain.bytes[i - 3] == 255 && plain.bytes[i] == 255;
    }
    EXPECT_GT(white255, 10);
    EXPECT_GT(haloCover, plainCover);
    // Longer text, wider image; malformed UTF-8 still draws.
    int w1, h1, w2, h2;
    r.measure("TP1", 14, w1, h1);
    r.measure("TP1 East spur", 14, w2, h2);
    EXPECT_GT(w2, w1);
    EXPECT_FALSE(r.render(std::string("caf\xC3", 4), 14, white, none).empty());
    EXPECT_TRUE(r.render("", 14, white, none).empty());
}

TEST(FreeTypeRasterizer, AMissingFontDrawsNothing) {
    FreeTypeRasterizer r("/nonexistent/font.ttf");
    EXPECT_FALSE(r.valid());
    const float white[4] = {1, 1, 1, 1};
    EXPECT_TRUE(r.render("x", 12, white, white).empty());
}
