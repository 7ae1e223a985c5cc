#include "Maps/TileMapsDownload.h"

#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

namespace {
constexpr double PI = 3.14159265358979323846;

int tileX(double lon, int z) {
    const int n = 1 << z;
    return std::clamp(static_cast<int>(std::floor((lon + 180.0) / 360.0 * n)), 0, n - 1);
}

int tileY(double lat, int z) {
    const int n = 1 << z;
    const double r = std::clamp(lat, -TileMapsDownload::MAX_LATITUDE, TileMapsDownload::MAX_LATITUDE) * PI / 180.0;
    return std::clamp(static_cast<int>(std::floor((1.0 - std::asinh(std::tan(r)) / PI) / 2.0 * n)), 0, n - 1);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string mercatorWkt() {
    OGRSpatialReference srs;
    srs.importFromEPSG(3857);
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    std::string text = wkt ? wkt : "";
    CPLFree(wkt);
    return text;
}
}  // namespace

const char* const TileMapsDownload::TYPE_NAMES[2] = {"Web map tiles", nullptr};

TileMapsDownload::TileMapsDownload() { regenerateName(); }

void TileMapsDownload::regenerateName() {
    if (!autoFileName) return;
    fileName = "tiles_z" + std::to_string(zoom) + "_" + fixed4(west) + "," + fixed4(south) + "," + fixed4(east) + "," +
               fixed4(north) + ".tif";
}

void TileMapsDownload::setOutputFileName(const std::string& name) {
    autoFileName = name.empty();
    if (!autoFileName) fileName = name;
    regenerateName();
}

void TileMapsDownload::setZoom(int z) {
    if (z < 0 || z > MAX_ZOOM) return;
    zoom = z;
    regenerateName();
}

void TileMapsDownload::setMaxTiles(int count) {
    if (count >= 1) maxTiles = count;
}

void TileMapsDownload::setBox(double w, double s, double e, double n) {
    if (!(w < e && s < n && w >= -180 && e <= 180 && s >= -90 && n <= 90)) return;
    west = w;
    south = s;
    east = e;
    north = n;
    regenerateName();
}

void TileMapsDownload::setExtents(double w, double h) {
    if (!(w > 0) || !(h > 0)) return;
    double lon = 0;
    double lat = 0;
    getReference(lon, lat);
    setBox(std::max(-180.0, lon - w / 2), std::max(-90.0, lat - h / 2), std::min(180.0, lon + w / 2),
           std::min(90.0, lat + h / 2));
}

void TileMapsDownload::getExtents(double& w, double& h) const {
    w = east - west;
    h = north - south;
}

void TileMapsDownload::setReference(double lon, double lat) {
    if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90)) return;
    const double w = east - west;
    const double h = north - south;
    setBox(std::max(-180.0, lon - w / 2), std::max(-90.0, lat - h / 2), std::min(180.0, lon + w / 2),
           std::min(90.0, lat + h / 2));
}

void TileMapsDownload::getReference(double& lon, double& lat) const {
    lon = (west + east) / 2;
    lat = (south + north) / 2;
}

void TileMapsDownload::tileRange(int& x0, int& y0, int& x1, int& y1) const {
    x0 = tileX(west, zoom);
    x1 = tileX(east, zoom);
    y0 = tileY(north, zoom);
    y1 = tileY(south, zoom);
}

std::vector<TileMapsDownload::TileKey> TileMapsDownload::tiles() const {
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    std::vector<TileKey> out;
    const long long count = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
    if (count > maxTiles) return out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.push_back({zoom, x, y});
    return out;
}

void TileMapsDownload::checkTileCount() const {
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    const long long count = static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1);
    if (count > maxTiles)
        throw IOException("The area needs " + std::to_string(count) + " tiles at zoom " + std::to_string(zoom) +
                          ", more than the limit of " + std::to_string(maxTiles) +
                          ": choose a smaller area or zoom, or raise the limit");
}

void TileMapsDownload::getMaxDimensions(int& w, int& h) const { w = h = tileSize * maxTiles; }

void TileMapsDownload::getSize(int& w, int& h) const {
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    w = (x1 - x0 + 1) * tileSize;
    h = (y1 - y0 + 1) * tileSize;
}

double TileMapsDownload::getXScale() const { return 360.0 / (1 << zoom) / tileSize; }

double TileMapsDownload::getYScale() const { return getXScale(); }

void TileMapsDownload::setXScale(double s) {
    if (!(s > 0)) return;
    const double z = std::log2(360.0 / tileSize / s);
    setZoom(std::clamp(static_cast<int>(std::lround(z)), 0, MAX_ZOOM));
}

std::string TileMapsDownload::tileURL(const TileKey& key) const {
    std::string url = getServerAddress();
    replaceAll(url, "{z}", std::to_string(key.z));
    replaceAll(url, "{x}", std::to_string(key.x));
    replaceAll(url, "{y}", std::to_string(key.y));
    return url;
}

std::string TileMapsDownload::getURLToDownload() const {
    if (getServerAddress().empty()) return "";
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    return tileURL({zoom, x0, y0});
}

std::string TileMapsDownload::tileCacheFile(const std::string& root, const TileKey& key) const {
    // FNV-1a of the template: one folder per tile server.
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : getServerAddress()) hash = (hash ^ c) * 1099511628211ULL;
    std::ostringstream s;
    s << root << "/" << std::hex << hash << std::dec << "/" << key.z << "/" << key.x << "/" << key.y << ".tile";
    return s.str();
}

void TileMapsDownload::assembledTransform(int size, double t[6]) const {
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    const double span = 2 * MERCATOR_HALF / (1 << zoom);  // one tile [m]
    t[0] = -MERCATOR_HALF + x0 * span;
    t[1] = span / size;
    t[2] = 0;
    t[3] = MERCATOR_HALF - y0 * span;
    t[4] = 0;
    t[5] = -span / size;
}

void TileMapsDownload::writeAssembledImage(const std::vector<std::string>& tileFiles, const std::string& outputFile) {
    try {
        assemble(tileFiles, outputFile);
    } catch (const Exception&) {
        std::error_code ignored;
        std::filesystem::remove(outputFile, ignored);  // nothing half-written stays behind
        throw;
    }
}

void TileMapsDownload::assemble(const std::vector<std::string>& tileFiles, const std::string& outputFile) {
    checkTileCount();
    const std::vector<TileKey> keys = tiles();
    if (keys.empty() || tileFiles.size() != keys.size()) throw IOException("Missing map tiles for " + outputFile);
    int x0, y0, x1, y1;
    tileRange(x0, y0, x1, y1);
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!gtiff) throw IOException("Could not get GDAL GTiff driver");
    GDALDatasetPtr out;
    std::vector<GByte> rgb[3];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        GDALDatasetPtr tile = GdalSetup::openRaster(tileFiles[i]);
        if (!tile) throw IOException("Could not open downloaded tile with GDAL " + tileURL(keys[i]));
        const int w = tile->GetRasterXSize();
        if (i == 0) {
            if (w != tile->GetRasterYSize() || w < 1 || w > 4096)
                throw IOException("Map tiles must be square images: " + tileURL(keys[i]));
            tileSize = w;
            out.reset(gtiff->Create(outputFile.c_str(), (x1 - x0 + 1) * w, (y1 - y0 + 1) * w, 3, GDT_Byte, nullptr));
            if (!out) throw IOException("Could not create " + outputFile);
            for (auto& plane : rgb) plane.resize(static_cast<std::size_t>(w) * w);
        } else if (w != tileSize || tile->GetRasterYSize() != tileSize) {
            throw IOException("Map tiles of different sizes: " + tileURL(keys[i]));
        }
        // Grey, palette, grey and alpha, RGB or RGBA tiles all become RGB.
        const int bands = tile->GetRasterCount();
        GDALRasterBand* first = tile->GetRasterBand(1);
        const GDALColorTable* palette =
            first->GetColorInterpretation() == GCI_PaletteIndex ? first->GetColorTable() : nullptr;
        for (int b = 0; b < 3; ++b) {
            const int source = bands >= 3 ? b + 1 : 1;
            if (tile->GetRasterBand(source)->RasterIO(GF_Read, 0, 0, w, w, rgb[b].data(), w, w, GDT_Byte, 0, 0) !=
                CE_None)
                throw IOException("Could not read downloaded tile " + tileURL(keys[i]));
        }
        if (palette && bands < 3)
            for (std::size_t p = 0; p < rgb[0].size(); ++p) {
                const GDALColorEntry* e = palette->GetColorEntry(rgb[0][p]);
                rgb[0][p] = e ? static_cast<GByte>(e->c1) : 0;
                rgb[1][p] = e ? static_cast<GByte>(e->c2) : 0;
                rgb[2][p] = e ? static_cast<GByte>(e->c3) : 0;
            }
        const int col = (keys[i].x - x0) * w;
        const int row = (keys[i].y - y0) * w;
        for (int b = 0; b < 3; ++b)
            if (out->GetRasterBand(b + 1)->RasterIO(GF_Write, col, row, w, w, rgb[b].data(), w, w, GDT_Byte, 0, 0) !=
                CE_None)
                throw IOException("Could not write " + outputFile);
    }
    double t[6];
    assembledTransform(tileSize, t);
    out->SetGeoTransform(t);
    out->SetProjection(mercatorWkt().c_str());
}

void TileMapsDownload::processDownloadedFile() {
    double t[6];
    assembledTransform(tileSize, t);
    writeSideFile("Could not open downloaded file with GDAL ", "Could not create VRT dataset from downloaded file ", t,
                  mercatorWkt());
}
