// --terrain-source: the area under the flights to draw, and its terrain fetched into the
// support folder's DEM cache before the picture is drawn.
#pragma once

#include "Fetch/TerrainFetcher.h"
#include "RenderOptions.h"

#include <ostream>
#include <string>

// The area of the tracks and waypoints of the files, read on their own (not shown in the
// scene). Throws Exception naming a file that cannot be read; an invalid box when the files
// hold no position.
GeoBox flightsArea(const std::vector<std::string>& files);

// The area the scene will ask the DEM catalogue for: the flights' box enlarged by the view's
// factor on each side, plus a margin.
GeoBox terrainArea(const GeoBox& flights, double enlargement);

// Fetches (or, with --offline, looks up in the cache) the terrain of the area into the DEM
// folder, telling on log what it does, what it could not get and whose data it is.
TerrainReport fetchFlightTerrain(const RenderOptions& options, const GeoBox& area, const std::string& demsFolder,
                                 std::ostream& log);
