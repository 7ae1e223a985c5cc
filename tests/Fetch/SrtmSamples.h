// Small terrain files the fetch tests serve: SRTM tiles in their packagings and a
// Cloud-Optimized GeoTIFF, made on the spot.
#pragma once

#include <string>

namespace srtmsamples {

constexpr int SIDE_3_ARC_SECONDS = 1201;
constexpr int SIDE_1_ARC_SECOND = 3601;

// A 3 arc-second .hgt: big-endian 16-bit heights, rising eastward from base metres.
std::string hgtTile(int base = 100, int side = SIDE_3_ARC_SECONDS);
// The tile as a gzip stream, and a zip holding it under entryName.
std::string gzip(const std::string& data);
std::string zipOf(const std::string& entryName, const std::string& data);
// The height of sample (column, row from the north) of cogTile: a slope with a little
// noise, so that the file does not shrink to nothing when compressed.
int cogHeight(int column, int row);
// A one-band Int16 GeoTIFF in geographic coordinates covering the 1-degree tile whose
// south-west corner is (lat, lon), side samples a side, tiled 256 and with overviews, as
// a cloud-optimized one; and the same grid in a projected system (not geographic).
std::string cogTile(int lat, int lon, int side = 1200, bool geographic = true);

}  // namespace srtmsamples
