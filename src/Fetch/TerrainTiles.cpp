#include "Fetch/TerrainTiles.h"

#include "Toolkit/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double KM_PER_DEGREE = 111.32;
// Nearest the poles the east-west margin is measured at this latitude at most, so that
// it stays finite.
constexpr double MARGIN_LATITUDE_CAP = 85.0;

std::string digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, std::abs(value));
    return text;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

bool GeoBox::isValid() const {
    return std::isfinite(west) && std::isfinite(east) && std::isfinite(south) && std::isfinite(north) && west <= east &&
           south <= north && west >= -180.0 && east <= 180.0 && south >= -90.0 && north <= 90.0;
}

GeoBox GeoBox::withMargin(double kilometres) const {
    const double dLat = kilometres / KM_PER_DEGREE;
    const double farthest = std::min(MARGIN_LATITUDE_CAP, std::max(std::fabs(south), std::fabs(north)));
    const double dLon = kilometres / (KM_PER_DEGREE * std::cos(farthest * M_PI / 180.0));
    return {std::max(-180.0, west - dLon), std::max(-90.0, south - dLat), std::min(180.0, east + dLon),
            std::min(90.0, north + dLat)};
}

std::string TileKey::name() const { return ns() + latDigits() + ew() + lonDigits(); }
std::string TileKey::latDigits() const { return digits(lat, 2); }
std::string TileKey::lonDigits() const { return digits(lon, 3); }

bool TileKey::parse(const std::string& text, TileKey& tile) {
    char ns = 0, ew = 0;
    int lat = 0, lon = 0;
    if (text.size() != 7 || std::sscanf(text.c_str(), "%c%2d%c%3d", &ns, &lat, &ew, &lon) != 4 ||
        (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W'))
        return false;
    const TileKey parsed{ns == 'S' ? -lat : lat, ew == 'W' ? -lon : lon};
    if (parsed.name() != text) return false;
    tile = parsed;
    return true;
}

std::vector<TileKey> tilesCovering(const GeoBox& area, int maxTiles) {
    if (!area.isValid()) throw IllegalArgumentException("The area to fetch terrain for is not a valid area");
    // An edge on a whole degree belongs to the tile beyond it only inside the globe.
    const int firstLat = static_cast<int>(std::floor(area.south));
    const int lastLat = std::min(89, static_cast<int>(std::floor(area.north)));
    const int firstLon = static_cast<int>(std::floor(area.west));
    const int lastLon = std::min(179, static_cast<int>(std::floor(area.east)));
    const long count = long(lastLat - std::min(firstLat, 89) + 1) * long(lastLon - std::min(firstLon, 179) + 1);
    if (count > maxTiles)
        throw IllegalArgumentException("The area needs " + std::to_string(count) + " terrain tiles, more than the " +
                                       std::to_string(maxTiles) + " one request may fetch");
    std::vector<TileKey> tiles;
    for (int lat = std::min(firstLat, 89); lat <= lastLat; ++lat)
        for (int lon = std::min(firstLon, 179); lon <= lastLon; ++lon) tiles.push_back({lat, lon});
    return tiles;
}

std::string expandTemplate(const std::string& urlTemplate, const TileKey& tile) {
    std::string url = urlTemplate;
    replaceAll(url, "{tile}", tile.name());
    replaceAll(url, "{NS}", tile.ns());
    replaceAll(url, "{EW}", tile.ew());
    replaceAll(url, "{lat}", tile.latDigits());
    replaceAll(url, "{lon}", tile.lonDigits());
    return url;
}
