// The 1-degree tiles of terrain that cover an area, and the addresses of a source's
// template for each of them.
#pragma once

#include <string>
#include <vector>

// An area in degrees: longitudes west to east, latitudes south to north.
struct GeoBox {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;

    // Whether the box is finite, west <= east and south <= north within the globe.
    bool isValid() const;
    // The box grown by margin kilometres on every side (the east-west margin measured at
    // the latitude farthest from the equator), kept within the globe.
    GeoBox withMargin(double kilometres) const;
};

// A 1-degree tile named by its south-west corner.
struct TileKey {
    int lat = 0;  // [deg] -90..89
    int lon = 0;  // [deg] -180..179

    bool operator==(const TileKey& other) const { return lat == other.lat && lon == other.lon; }
    bool operator<(const TileKey& other) const { return lat != other.lat ? lat < other.lat : lon < other.lon; }

    // The SRTM name of the tile: "N42E001", "S05W073".
    std::string name() const;
    std::string ns() const { return lat < 0 ? "S" : "N"; }
    std::string ew() const { return lon < 0 ? "W" : "E"; }
    // Two digits of latitude and three of longitude, without sign: "42", "001".
    std::string latDigits() const;
    std::string lonDigits() const;
    GeoBox box() const { return {double(lon), double(lat), double(lon + 1), double(lat + 1)}; }
    // Reads a name made by name(); false for any other text.
    static bool parse(const std::string& text, TileKey& tile);
};

// The most tiles one request may cover: a flight of a few hundred kilometres needs a
// dozen; more means a mistaken area rather than a flight.
constexpr int MAX_TILES_PER_REQUEST = 64;

// The tiles touching the area, south row first, west to east. Throws IllegalArgumentException
// for an invalid area or one of more than maxTiles tiles.
std::vector<TileKey> tilesCovering(const GeoBox& area, int maxTiles = MAX_TILES_PER_REQUEST);

// The template with every placeholder ({tile}, {NS}, {EW}, {lat}, {lon}) replaced for the
// tile. Other braces are left as they are.
std::string expandTemplate(const std::string& urlTemplate, const TileKey& tile);
