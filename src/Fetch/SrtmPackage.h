// Checks of a downloaded SRTM tile in its packaging (.hgt, .hgt.gz, .hgt.zip) and the
// bounded unpacking of the one .hgt it must hold.
#pragma once

#include "Fetch/TerrainSource.h"

#include <cstdint>
#include <string>

// Bytes of a 3 arc-second (1201 x 1201) and of a 1 arc-second (3601 x 3601) tile.
constexpr std::uint64_t SRTM3_BYTES = 1201ull * 1201 * 2;
constexpr std::uint64_t SRTM1_BYTES = 3601ull * 3601 * 2;
inline bool isSrtmSize(std::uint64_t bytes) { return bytes == SRTM3_BYTES || bytes == SRTM1_BYTES; }

// Writes the .hgt that the downloaded file holds to hgtPath, whose name must be the tile's
// ("N42E001.hgt"), and checks that GDAL reads it as that tile. The sizes are checked before
// anything is inflated and the inflating stops at the size announced. Returns "" when all
// is well, else the reason (hgtPath then removed).
std::string unpackSrtm(const std::string& downloaded, TerrainSource::Kind kind, const std::string& hgtPath);
