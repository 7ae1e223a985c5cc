#include "World/MapTexels.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char OPAQUE = 255;
constexpr unsigned char WHITE = 255;
constexpr long long STAGING_BYTES = 8LL << 20;    // texel rows per strip
constexpr long long MAP_ROWS_BYTES = 16LL << 20;  // map rows per strip, all bands

// The map rows of texture rows first to first + count - 1, read by GDAL resampled to the
// image area's width. The source window is given in fractions of pixels, so that every
// strip samples the map exactly as one read of the whole map would.
bool readMapRows(GDALDataset& map, const MapTexelLayout& layout, int first, int count, unsigned char* texels) {
    const int mapWidth = map.GetRasterXSize();
    const int mapHeight = map.GetRasterYSize();
    const double rowsPerTexel = static_cast<double>(mapHeight) / layout.imageHeight;
    GDALRasterIOExtraArg window;
    INIT_RASTERIO_EXTRA_ARG(window);
    window.bFloatingPointWindowValidity = TRUE;
    window.dfXOff = 0;
    window.dfXSize = mapWidth;
    window.dfYOff = first * rowsPerTexel;
    window.dfYSize = count * rowsPerTexel;
    const int top = std::clamp(static_cast<int>(std::floor(window.dfYOff)), 0, mapHeight - 1);
    const int bottom = std::clamp(static_cast<int>(std::ceil(window.dfYOff + window.dfYSize)), top + 1, mapHeight);
    int bandMap[4] = {1, 2, 3, 4};
    return map.RasterIO(GF_Read, 0, top, mapWidth, bottom - top, texels, layout.imageWidth, count, GDT_Byte,
                        layout.bands, bandMap, layout.components, layout.rowBytes(), 1, &window) == CE_None;
}

void expandPalette(const MapTexelLayout& layout, int count, unsigned char* texels) {
    const std::size_t entries = layout.palette.size();
    for (int y = 0; y < count; ++y) {
        unsigned char* texel = texels + static_cast<std::size_t>(y) * layout.rowBytes();
        for (int x = 0; x < layout.imageWidth; ++x, texel += layout.components) {
            const std::size_t index = texel[0];
            if (index < entries) {
                std::memcpy(texel, layout.palette[index].data(), 3);
            } else {
                texel[0] = texel[1] = texel[2] = 0;  // an index past the table has no colour
            }
        }
    }
}

// Grey (and alpha) maps in RGBA texels: the grey goes into all three colours.
void spreadGrey(const MapTexelLayout& layout, int count, unsigned char* texels) {
    for (int y = 0; y < count; ++y) {
        unsigned char* texel = texels + static_cast<std::size_t>(y) * layout.rowBytes();
        for (int x = 0; x < layout.imageWidth; ++x, texel += layout.components) {
            if (layout.bands == 2) texel[3] = texel[1];
            texel[1] = texel[0];
            texel[2] = texel[0];
        }
    }
}

}  // namespace

int texelRowsPerStrip(const MapTexelLayout& layout, int mapWidth) {
    const long long texelRow = std::max(1, layout.rowBytes());
    const long long mapRow = std::max(1LL, static_cast<long long>(mapWidth) * layout.bands);
    const long long rows = std::min(STAGING_BYTES / texelRow, MAP_ROWS_BYTES / mapRow);
    return static_cast<int>(std::clamp(rows, 1LL, static_cast<long long>(std::max(layout.height, 1))));
}

bool makeTexelRows(GDALDataset& map, const MapTexelLayout& layout, int first, int count, unsigned char* texels) {
    const std::size_t rowBytes = static_cast<std::size_t>(layout.rowBytes());
    const int alpha = layout.components - 1;
    const int imageRows = std::clamp(layout.imageHeight - first, 0, count);

    // Padding: white and opaque to modulate; transparent around the map in decal mode.
    if (layout.modulate) {
        std::memset(texels, WHITE, rowBytes * count);
    } else {
        std::memset(texels, 0, rowBytes * count);
        for (int y = 0; y < imageRows; ++y)
            for (int x = 0; x < layout.imageWidth; ++x) texels[y * rowBytes + x * layout.components + alpha] = OPAQUE;
    }

    bool read = true;
    if (imageRows > 0) {
        read = readMapRows(map, layout, first, imageRows, texels);
        // Only a one-band map has room for the colours (its texels are RGBA then).
        if (layout.expandPalette && layout.bands == 1)
            expandPalette(layout, imageRows, texels);
        else if (!layout.modulate && layout.bands <= 2)
            spreadGrey(layout, imageRows, texels);
    }

    // Border texels: with edge clamping they cover everything outside the map.
    const unsigned char border = layout.modulate ? WHITE : 0;
    if (first == 0) std::memset(texels, border, rowBytes);
    if (first + count == layout.height) std::memset(texels + (count - 1) * rowBytes, border, rowBytes);
    for (int y = 0; y < count; ++y) {
        std::memset(texels + y * rowBytes, border, layout.components);
        std::memset(texels + y * rowBytes + (layout.width - 1) * layout.components, border, layout.components);
    }
    return read;
}
