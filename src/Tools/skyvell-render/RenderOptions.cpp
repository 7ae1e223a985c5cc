#include "RenderOptions.h"

#include "Fetch/TerrainSource.h"
#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"

#include <cstdlib>

const char* const RENDER_USAGE =
    "usage: skyvell-render [OPTIONS] -o OUT.png FILE...\n"
    "Draws IGC and GPX files over their terrain into a PNG picture, without any display.\n"
    "  -o, --output OUT.png     the picture to write (required)\n"
    "  --size WxH               picture size in pixels (default 1280x800)\n"
    "  --theta DEG              turn of the view about the vertical axis (default 0: north up)\n"
    "  --phi DEG                tilt of the view: 0 looks straight down, -90 at the horizon\n"
    "                           (default -55)\n"
    "  --distance M             camera distance from the centre in metres (default: fit the flight)\n"
    "  --zoom F                 with the fitted camera: come F times closer (default 1: the whole\n"
    "                           flight with its heights)\n"
    "  --vertical-scale S       vertical exaggeration (default: the setting, 5)\n"
    "  --vario                  colour the track by vertical speed\n"
    "  --line-width PX          width of the track lines (default 2.5)\n"
    "  --map NAME|auto          drape a map of the Maps folder (its name, e.g. area.tif.vrt, or\n"
    "                           its image file) or the first one that covers the flight\n"
    "  --map-decal              the map replaces the terrain colours instead of being shaded\n"
    "  --xc ffvl|xcontest       draw each track's best cross-country route under those rules\n"
    "                           (legs in yellow, poles to the turnpoints, closing gap dashed)\n"
    "  --terrain-detail grid|full\n"
    "                           the ground as one regular grid (MeshResolution cells a side) or\n"
    "                           at the DEM's own spacing near the camera (default: the setting)\n"
    "  --terrain-source SOURCE  fetch the terrain under the flights into DEMs/Fetched/ of the\n"
    "                           support folder before drawing: a preset (copernicus: Copernicus\n"
    "                           DEM GLO-30; terrain-tiles: SRTM 1 arc-second of the Terrain Tiles\n"
    "                           open dataset) or an http(s) address with {tile} (e.g. N42E001),\n"
    "                           or {NS}{lat}{EW}{lon}, ending in .hgt, .hgt.zip, .hgt.gz or .tif\n"
    "                           (a GeoTIFF is read by ranges: only the flight's area travels);\n"
    "                           tiles already fetched are not asked for again\n"
    "  --offline                no network: --terrain-source takes only what is already fetched\n"
    "  --support-dir DIR        support folder with the DEMs/ and Maps/ folders\n"
    "  -h, --help               this text\n"
    "  --version                the version\n";

namespace {

float number(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        throw IllegalArgumentException("Bad number '" + text + "' for " + option);
    return v;
}

void parseSize(const std::string& text, RenderOptions& o) {
    const std::size_t x = text.find('x');
    char* end = nullptr;
    if (x == std::string::npos) throw IllegalArgumentException("Bad size '" + text + "', expected WxH");
    const std::string wText = text.substr(0, x);
    const std::string hText = text.substr(x + 1);
    const long w = std::strtol(wText.c_str(), &end, 10);
    const bool wOk = !wText.empty() && *end == '\0';
    const long h = std::strtol(hText.c_str(), &end, 10);
    const bool hOk = !hText.empty() && *end == '\0';
    if (!wOk || !hOk || w < 1 || h < 1 || w > RenderOptions::MAX_SIDE || h > RenderOptions::MAX_SIDE)
        throw IllegalArgumentException("Bad size '" + text + "', expected WxH from 1x1 to 8192x8192");
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
}

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& args) {
    RenderOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw IllegalArgumentException("Missing value after " + a);
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "-o" || a == "--output") {
            o.output = value();
        } else if (a == "--size") {
            parseSize(value(), o);
        } else if (a == "--theta") {
            o.theta = number(a, value());
        } else if (a == "--phi") {
            o.phi = number(a, value());
        } else if (a == "--distance") {
            o.distance = number(a, value());
            if (!(o.distance > 0)) throw IllegalArgumentException("The distance must be above 0");
        } else if (a == "--zoom") {
            o.zoom = number(a, value());
            if (!(o.zoom > 0)) throw IllegalArgumentException("The zoom must be above 0");
        } else if (a == "--vertical-scale") {
            o.verticalScale = number(a, value());
            if (!(o.verticalScale > 0)) throw IllegalArgumentException("The vertical scale must be above 0");
        } else if (a == "--line-width") {
            o.lineWidth = number(a, value());
            if (!(o.lineWidth > 0) || o.lineWidth > 50)
                throw IllegalArgumentException("The line width must be above 0 and at most 50");
        } else if (a == "--vario") {
            o.vario = true;
        } else if (a == "--map") {
            o.map = value();
        } else if (a == "--map-decal") {
            o.mapDecal = true;
        } else if (a == "--xc") {
            o.xcRules = asciiLower(value());
            if (o.xcRules != "ffvl" && o.xcRules != "xcontest")
                throw IllegalArgumentException("--xc takes ffvl or xcontest");
        } else if (a == "--terrain-detail") {
            o.terrainDetail = asciiLower(value());
            if (o.terrainDetail != "grid" && o.terrainDetail != "full")
                throw IllegalArgumentException("--terrain-detail takes grid or full");
        } else if (a == "--terrain-source") {
            o.terrainSource = value();
            TerrainSource::fromText(o.terrainSource);  // refused here, before anything starts
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw IllegalArgumentException("Unknown option " + a);
        } else {
            o.files.push_back(a);
        }
    }
    if (o.help) return o;
    if (o.output.empty()) throw IllegalArgumentException("Missing -o OUT.png");
    if (o.files.empty()) throw IllegalArgumentException("No file to draw");
    return o;
}
