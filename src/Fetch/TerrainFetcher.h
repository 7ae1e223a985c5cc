// Terrain for an area from a source, through the cache: the tiles already kept are used
// as they are, the others fetched (whole SRTM tiles, or the area's window of a range-read
// GeoTIFF), checked and kept; with several pieces, one grid of the whole area is joined
// from them, since the DEM catalogue reads an area from one grid.
#pragma once

#include "Fetch/HttpFetch.h"
#include "Fetch/TerrainCache.h"
#include "Fetch/TerrainSource.h"
#include "Fetch/TerrainTiles.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TerrainRequest {
    TerrainSource source;  // an empty template means: no request at all
    GeoBox area;           // the flight's area with its margin
    std::string demsFolder;
    FetchLimits limits;
    std::uintmax_t cacheLimitBytes = TerrainCache::DEFAULT_LIMIT_BYTES;
    bool offline = false;  // only what the cache holds, no request at all
    const std::atomic<bool>* cancel = nullptr;
    // Called after each tile: tiles done, tiles in all, the tile's name.
    std::function<void(int, int, const std::string&)> progress;
};

struct TerrainReport {
    int tiles = 0;      // tiles covering the area
    int fromCache = 0;  // served by the cache
    int fetched = 0;    // fetched, checked and kept
    int absent = 0;     // not on the server (sea, or outside the source's coverage)
    int failed = 0;     // refused or failed, each with its message
    int requests = 0;   // downloads and range-read openings tried (0 offline or from the cache)
    bool cancelled = false;
    std::uint64_t bytesKept = 0;        // bytes of the files written into the cache
    std::vector<std::string> files;     // the cached grids serving the area
    std::string areaFile;               // the joined grid of the area, when several pieces serve it
    std::vector<std::string> messages;  // one clear sentence for each tile not served

    bool complete() const { return !cancelled && failed == 0 && fromCache + fetched == tiles; }
};

// Never throws for a fault of the network or of what arrives: each ends in a message.
// Throws IllegalArgumentException for an area that is not valid or needs too many tiles.
TerrainReport fetchTerrain(const TerrainRequest& request);
