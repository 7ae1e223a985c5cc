#include "Fetch/TerrainSource.h"

#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"

namespace {

// The Copernicus GLO-30 public DEM as Cloud-Optimized GeoTIFFs on the AWS open-data bucket
// (registry.opendata.aws/copernicus-dem): one folder and file per 1-degree tile, named by
// its south-west corner.
const char* const COPERNICUS_TEMPLATE =
    "https://copernicus-dem-30m.s3.amazonaws.com/Copernicus_DSM_COG_10_{NS}{lat}_00_{EW}{lon}_00_DEM/"
    "Copernicus_DSM_COG_10_{NS}{lat}_00_{EW}{lon}_00_DEM.tif";
const char* const COPERNICUS_ATTRIBUTION =
    "Produced using Copernicus WorldDEM-30 \xC2\xA9 DLR e.V. 2010-2014 and \xC2\xA9 Airbus Defence and Space GmbH "
    "2014-2018 provided under COPERNICUS by the European Union and ESA; all rights reserved.";
const char* const COPERNICUS_LICENCE =
    "https://spacedata.copernicus.eu/documents/20126/0/CSCDA_ESA_Mission-specific+Annex.pdf";

// The 1 arc-second SRTM tiles ("skadi" format) of the terrain-tiles open dataset
// (registry.opendata.aws/terrain-tiles), gzip-compressed, in one folder per latitude.
const char* const TERRAIN_TILES_TEMPLATE =
    "https://s3.amazonaws.com/elevation-tiles-prod/skadi/{NS}{lat}/{tile}.hgt.gz";
const char* const TERRAIN_TILES_ATTRIBUTION =
    "Terrain Tiles (Mapzen, AWS open data): SRTM and GMTED2010 terrain data courtesy of the U.S. Geological Survey; "
    "other regional sources as listed at github.com/tilezen/joerd/blob/master/docs/attribution.md.";
const char* const TERRAIN_TILES_LICENCE = "https://github.com/tilezen/joerd/blob/master/docs/attribution.md";

bool kindOf(const std::string& urlTemplate, TerrainSource::Kind& kind) {
    std::string path = asciiLower(urlTemplate.substr(0, urlTemplate.find_first_of("?#")));
    struct Ending {
        const char* suffix;
        TerrainSource::Kind kind;
    };
    // Longer endings first: ".hgt.zip" also ends in ".zip" only.
    const Ending endings[] = {{".hgt.zip", TerrainSource::SrtmZip},
                              {".hgt.gz", TerrainSource::SrtmGzip},
                              {".hgt", TerrainSource::SrtmTile},
                              {".tiff", TerrainSource::CloudGeoTiff},
                              {".tif", TerrainSource::CloudGeoTiff}};
    for (const Ending& e : endings)
        if (endsWithIgnoringAsciiCase(path, e.suffix)) {
            kind = e.kind;
            return true;
        }
    return false;
}

}  // namespace

const std::vector<TerrainSource>& TerrainSource::presets() {
    static const std::vector<TerrainSource> list = {
        {"copernicus", "Copernicus DEM GLO-30 (30 m, Cloud-Optimized GeoTIFF)", COPERNICUS_TEMPLATE,
         COPERNICUS_ATTRIBUTION, COPERNICUS_LICENCE, CloudGeoTiff},
        {"terrain-tiles", "SRTM 1 arc-second, Terrain Tiles open dataset (.hgt.gz)", TERRAIN_TILES_TEMPLATE,
         TERRAIN_TILES_ATTRIBUTION, TERRAIN_TILES_LICENCE, SrtmGzip},
    };
    return list;
}

TerrainSource TerrainSource::fromText(const std::string& text) {
    for (const TerrainSource& preset : presets())
        if (equalsIgnoringAsciiCase(preset.name, text)) return preset;
    const std::string lower = asciiLower(text);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        throw IllegalArgumentException(
            "The terrain source '" + text +
            "' is neither a preset (copernicus, terrain-tiles) nor an http or https address");
    if (text.find("{tile}") == std::string::npos &&
        (text.find("{lat}") == std::string::npos || text.find("{lon}") == std::string::npos))
        throw IllegalArgumentException("The terrain source '" + text +
                                       "' names no tile: it needs {tile}, or {lat} and {lon}");
    TerrainSource source;
    source.title = text;
    source.urlTemplate = text;
    if (!kindOf(text, source.kind))
        throw IllegalArgumentException("The terrain source '" + text +
                                       "' must end in .hgt, .hgt.zip, .hgt.gz, .tif or .tiff");
    return source;
}
