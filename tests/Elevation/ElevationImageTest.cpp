#include "Elevation/Elevation.h"
#include "Elevation/ElevationTestSupport.h"
#include "Toolkit/Color.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace elevationtest;
using testsupport::TempDir;

namespace {

Elevation& cat() { return Elevation::shared(); }

struct Image {
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    ~Image() { std::free(pixels); }
    const unsigned char* at(int x, int y) const { return pixels + (y * width + x) * 3; }
};

class ElevationImageTest : public testing::Test {
  protected:
    void make(Image& image, const GTColorGradient* gradient = nullptr) {
        cat().scanDir(dir.path().string());
        ASSERT_EQ(cat().numberOfDEMs(), 1);
        testing::internal::CaptureStderr();
        cat().makeImage(0, image.width, image.height, image.pixels, gradient);
        diagnostics = testing::internal::GetCapturedStderr();
    }
    CatalogueReset reset;
    RecordingUIProvider ui;
    TempDir dir;
    std::string diagnostics;
};

}  // namespace

TEST_F(ElevationImageTest, SmallDemKeepsEverySampleAndShadesBySlope) {
    // 100 x 50 samples rising 16 m per column toward the east, except a void on row 3.
    writeDem(dir, "a", 6.0, 46.0, 0.01, 100, 50, -32768,
             [](int c, int r) -> short { return (r == 3 && c == 0) ? -32768 : static_cast<short>(1000 + 16 * c); });
    Image image;
    make(image);
    EXPECT_EQ(diagnostics, "Image for DEM 100x50 skip:1\nImage dimensions 100x50\n");
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 50);
    for (int y : {0, 10, 49}) {
        EXPECT_EQ(image.at(0, y)[0], 127) << y;  // first pixel of a row: flat shade
        EXPECT_EQ(image.at(5, y)[0], 129) << y;  // 127 + 16 / 8
        EXPECT_EQ(image.at(5, y)[2], 129) << y;
    }
    // A void first sample is blue; the pixel after it gets the factor 127.
    EXPECT_EQ(image.at(0, 3)[0], 0);
    EXPECT_EQ(image.at(0, 3)[1], 0);
    EXPECT_EQ(image.at(0, 3)[2], 255);
    EXPECT_EQ(image.at(1, 3)[0], 127);
}

TEST_F(ElevationImageTest, GradientColoursAndSkippedSamplesAreAveraged) {
    // 1200 columns give a skip of 7: pixel x averages columns 7x - 6 to 7x.
    writeDem(dir, "a", 6.0, 46.0, 1.0 / 1200, 1200, 20, -9999,
             [](int c, int) -> short { return c < 600 ? 100 : (c % 7 < 4 ? -9999 : 300); });
    GTColorGradient gradient;
    gradient.addColor(GTColor(1.0f, 0.0f, 0.0f), 0.0f);
    gradient.addColor(GTColor(0.0f, 0.0f, 1.0f), 400.0f);
    Image image;
    make(image, &gradient);
    EXPECT_NE(diagnostics.find("skip:7\n"), std::string::npos) << diagnostics;
    ASSERT_EQ(image.width, 172);
    ASSERT_EQ(image.height, 3);
    // West half: 100 m, three quarters red, flat.
    const unsigned char* west = image.at(20, 1);
    EXPECT_EQ(west[0], static_cast<int>(gradient.getColor(100).getRed() * 127));
    EXPECT_EQ(west[2], static_cast<int>(gradient.getColor(100).getBlue() * 127));
    // East half: four of every seven samples are void, more than 7 / 2: blue.
    const unsigned char* east = image.at(120, 1);
    EXPECT_EQ(east[0], 0);
    EXPECT_EQ(east[2], 255);
}

TEST_F(ElevationImageTest, FileErrorsAfterTheImageIsAllocated) {
    writeDem(dir, "a", 6.0, 46.0, 0.01, 10, 10, -9999, [](int, int) -> short { return 5; });
    cat().scanDir(dir.path().string());
    std::filesystem::remove(dir.file("a.dem"));
    Image image;
    try {
        cat().makeImage(0, image.width, image.height, image.pixels, nullptr);
        FAIL() << "no exception";
    } catch (IOException& e) {
        EXPECT_EQ(e.what(), "Could not open dem file (" + dir.file("a.dem") + ")");
    }
    EXPECT_EQ(image.width, 10);
    EXPECT_NE(image.pixels, nullptr);
}

TEST_F(ElevationImageTest, ShortFileKeepsTheRowsItHas) {
    writeDem(dir, "a", 6.0, 46.0, 0.01, 10, 10, -9999, [](int, int) -> short { return 5; });
    std::filesystem::resize_file(dir.file("a.dem"), 2 * 10 * 4 + 7);
    Image image;
    make(image);
    ASSERT_EQ(image.height, 10);
    EXPECT_EQ(image.at(3, 2)[0], 127);  // a full row
    EXPECT_EQ(image.at(0, 8)[0], 127);  // past the end the row buffer keeps what it held

    // A file shorter than one row: the samples never read count as missing.
    std::filesystem::resize_file(dir.file("a.dem"), 4);
    Image tiny;
    make(tiny);
    EXPECT_EQ(tiny.at(0, 0)[0], 127);  // the first sample was read
    EXPECT_EQ(tiny.at(5, 0)[2], 255);  // never read: blue
}
