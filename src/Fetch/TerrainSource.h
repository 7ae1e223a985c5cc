// Where terrain comes from: an address template with the placeholders of TerrainTiles.h,
// the kind of file it returns, and the notice its licence asks to show.
#pragma once

#include <string>
#include <vector>

struct TerrainSource {
    // What one address returns, told by the end of the template's path.
    enum Kind {
        SrtmTile,      // .hgt: big-endian 16-bit heights, 1 or 3 arc-second
        SrtmZip,       // .hgt.zip: a zip holding one .hgt
        SrtmGzip,      // .hgt.gz: one gzip-compressed .hgt
        CloudGeoTiff,  // .tif, .tiff: a GeoTIFF read by ranges, only the area's window
    };

    std::string name;         // a preset's short name, "" for a typed template
    std::string title;        // what the preferences and messages call it
    std::string urlTemplate;  // http or https, with placeholders
    std::string attribution;  // the notice to show with terrain from this source
    std::string licence;      // where its terms are written
    Kind kind = SrtmTile;

    // The built-in sources.
    static const std::vector<TerrainSource>& presets();

    // A preset by its name (any case), or a source for the typed template. Throws
    // IllegalArgumentException with the reason for a template that is neither http nor
    // https, has no tile placeholder, or does not end in a terrain file name.
    static TerrainSource fromText(const std::string& text);
};
