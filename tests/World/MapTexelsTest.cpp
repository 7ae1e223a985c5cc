// Texel rows made a strip at a time are the rows one read of the whole map gives: the
// map is sampled alike across strip boundaries, and the padding, palette, grey and
// border are where they belong.
#include "World/MapTexels.h"
#include "SVClasses/GdalSetup.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A map whose every pixel differs from its neighbours: 37 x 31 pixels, so that a scale of 4
// gives an image area of 9 x 7 texels and 4.43 map rows per texel, a ratio that whole-pixel
// windows per strip would sample differently.
GDALDatasetPtr patternMap(int bands) {
    GdalSetup::registerDrivers();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr ds(mem->Create("", 37, 31, bands, GDT_Byte, nullptr));
    std::vector<unsigned char> data(37 * 31);
    for (int b = 1; b <= bands; ++b) {
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 37; ++x) data[y * 37 + x] = static_cast<unsigned char>(b * 50 + x * 3 + y * 5);
        EXPECT_EQ(ds->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, 37, 31, data.data(), 37, 31, GDT_Byte, 0, 0, nullptr),
                  CE_None);
    }
    return ds;
}

MapTexelLayout layoutFor(int bands, int components, bool modulate, bool palette) {
    MapTexelLayout layout;
    layout.bands = bands;
    layout.components = components;
    layout.modulate = modulate;
    layout.expandPalette = palette;
    for (int i = 0; palette && i < 256; ++i)
        layout.palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 7});
    layout.width = 16;
    layout.height = 8;
    layout.imageWidth = 9;
    layout.imageHeight = 7;
    return layout;
}

std::vector<unsigned char> texelsInStrips(GDALDataset& map, const MapTexelLayout& layout, int stripRows) {
    std::vector<unsigned char> texels(static_cast<std::size_t>(layout.rowBytes()) * layout.height);
    for (int first = 0; first < layout.height; first += stripRows) {
        const int count = std::min(stripRows, layout.height - first);
        EXPECT_TRUE(makeTexelRows(map, layout, first, count, texels.data() + first * layout.rowBytes()));
    }
    return texels;
}

}  // namespace

TEST(MapTexels, StripsGiveTheRowsOfOneWholeRead) {
    struct Case {
        int bands, components;
        bool modulate, palette;
    };
    const Case cases[] = {{1, 2, true, false},  {1, 4, false, false}, {1, 4, true, true},  {2, 2, true, false},
                          {2, 4, false, false}, {3, 4, true, false},  {4, 4, false, false}};
    for (const Case& c : cases) {
        GDALDatasetPtr map = patternMap(c.bands);
        const MapTexelLayout layout = layoutFor(c.bands, c.components, c.modulate, c.palette);
        const std::vector<unsigned char> whole = texelsInStrips(*map, layout, layout.height);
        for (int stripRows : {1, 2, 3, 5})
            EXPECT_EQ(texelsInStrips(*map, layout, stripRows), whole) << c.bands << " bands, strips of " << stripRows;

        // Texel (3, 5) shows the map's pixel nearest its centre: (3.5 x 37 / 9, 5.5 x 31 / 7) = (14, 24).
        const int rowBytes = layout.rowBytes(), n = layout.components;
        const unsigned char* t = &whole[5 * rowBytes + 3 * n];
        const int band1 = 50 + 14 * 3 + 24 * 5;
        if (c.palette) {
            EXPECT_EQ(std::vector<int>(t, t + 3), (std::vector<int>{band1, 255 - band1, 7}));
        } else {
            EXPECT_EQ(t[0], band1);
            if (c.bands == 2) {
                EXPECT_EQ(t[n - 1], static_cast<unsigned char>(band1 + 50)) << "the second band is the alpha";
            }
        }
        if (c.bands % 2 == 1) {
            EXPECT_EQ(t[n - 1], 255) << "the image area is opaque";
        }
        // The border (first and last row and column) and the padding right of the image
        // hold white to modulate, transparent black in decal mode.
        const unsigned char pad = c.modulate ? 255 : 0;
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 3}, {15, 3}, {4, 0}, {4, 7}, {12, 2}})
            for (int i = 0; i < n; ++i) EXPECT_EQ(whole[y * rowBytes + x * n + i], pad) << x << "," << y;
    }
}

TEST(MapTexels, StripsStayWithinAFewMegabytesAndHoldAtLeastOneRow) {
    MapTexelLayout layout;
    layout.bands = 4;
    layout.components = 4;
    for (int width : {1, 64, 8192, 32768}) {
        layout.width = width;
        layout.height = width;
        for (int mapWidth : {1, 5000, 1 << 20}) {
            const long long rows = texelRowsPerStrip(layout, mapWidth);
            EXPECT_GE(rows, 1);
            EXPECT_LE(rows, layout.height);
            if (rows > 1) {
                EXPECT_LE(rows * layout.rowBytes(), 8LL << 20) << width << " " << mapWidth;
                EXPECT_LE(rows * mapWidth * layout.bands, 16LL << 20) << width << " " << mapWidth;
            }
        }
    }
}
