// The texel rows of a map texture, made a strip of rows at a time so that a large map never
// needs a full-size copy in memory: the padding, the map's bands read by GDAL already
// reduced to the texture's scale, the palette or the grey spread into colour, and the
// border that edge clamping extends beyond the map.
#pragma once

#include <array>
#include <vector>

class GDALDataset;

struct MapTexelLayout {
    int bands = 1;                                      // 1 to 4, read into components 0 to bands - 1
    int components = 4;                                 // per texel: 2 (luminance-alpha) or 4 (RGBA); the last is alpha
    bool modulate = true;                               // padding and border white and opaque, else transparent black
    bool expandPalette = false;                         // band 1 indexes `palette`
    std::vector<std::array<unsigned char, 3>> palette;  // colours of the indexes; others are black
    int width = 0;                                      // texture size [texels]
    int height = 0;
    int imageWidth = 0;  // texels covered by the map, from the top-left corner
    int imageHeight = 0;

    int rowBytes() const { return width * components; }
};

// Rows per strip for a map of that many pixels and bands a row: the staging array stays a
// few megabytes, and so do the map's rows GDAL keeps in its block cache while one strip is
// read band after band (were they evicted, a compressed image would be decoded again).
int texelRowsPerStrip(const MapTexelLayout& layout, int mapWidth);

// Fills texture rows first to first + count - 1 (count x rowBytes() bytes). False when GDAL
// could not read the map; the rows are complete all the same.
bool makeTexelRows(GDALDataset& map, const MapTexelLayout& layout, int first, int count, unsigned char* texels);
