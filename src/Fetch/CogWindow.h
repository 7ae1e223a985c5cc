// Reads the window of an area out of a GeoTIFF on a web server by range requests
// (GDAL's /vsicurl/), so that only the blocks of the area travel, into a local GeoTIFF.
#pragma once

#include "Fetch/HttpFetch.h"
#include "Fetch/TerrainTiles.h"

#include <atomic>
#include <string>

struct CogOutcome {
    bool ok = false;
    bool notFound = false;
    bool cancelled = false;
    std::string error;
};

// Writes the part of the GeoTIFF at url inside window to path (a tiled, compressed GeoTIFF)
// after checking that the remote file is one band of heights in geographic coordinates,
// north up; then checks the written file as the DEM catalogue will read it. The network is
// opened for that one address only, with the limits' time-outs, retries and user agent.
CogOutcome readCogWindow(const std::string& url, const GeoBox& window, const std::string& path,
                         const FetchLimits& limits, const std::atomic<bool>* cancel = nullptr);
