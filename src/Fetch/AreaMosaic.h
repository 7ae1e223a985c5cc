// One GeoTIFF of an area cut from several cached tiles: the DEM catalogue reads the heights
// of an area from one grid that holds it whole, and a flight often crosses a tile edge.
#pragma once

#include "Fetch/TerrainTiles.h"

#include <atomic>
#include <string>
#include <vector>

// The cache name of the area's mosaic: "Area_<west>_<south>_<east>_<north>.tif", the edges
// in twentieths of a degree.
std::string mosaicName(const GeoBox& area);
// The area snapped outward to twentieths of a degree, as the mosaic covers it.
GeoBox mosaicBox(const GeoBox& area);

// Writes the part of the local grids inside mosaicBox(area) to path. Returns "" or the reason.
std::string writeMosaic(const std::vector<std::string>& grids, const GeoBox& area, const std::string& path,
                        const std::atomic<bool>* cancel = nullptr);
