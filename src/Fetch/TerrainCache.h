// The folder of fetched terrain (DEMs/Fetched): files are written in a private incoming
// folder, checked there and moved in whole; a file's modification time records its last
// use, and the least recently used go first when the folder outgrows its limit.
#pragma once

#include "Fetch/TerrainTiles.h"

#include <cstdint>
#include <set>
#include <string>

// A window of a tile on a grid of twentieths of a degree (3 arc-minutes), counted from the
// tile's south-west corner: what a range-read source keeps of a tile.
struct TileWindow {
    static constexpr int STEPS = 20;
    int x0 = 0, y0 = 0, x1 = STEPS, y1 = STEPS;  // x west to east, y south to north

    // The smallest window of the tile holding its part of the area (empty when they do not meet).
    static TileWindow of(const TileKey& tile, const GeoBox& area);
    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const TileWindow& other) const {
        return x0 <= other.x0 && y0 <= other.y0 && x1 >= other.x1 && y1 >= other.y1;
    }
    GeoBox box(const TileKey& tile) const;
    // The cache name of the window's GeoTIFF: "N42E001_x05-20_y00-12.tif".
    std::string fileName(const TileKey& tile) const;
    // Reads a name made by fileName; false for any other.
    static bool parse(const std::string& name, TileKey& tile, TileWindow& window);
};

class TerrainCache {
  public:
    static constexpr std::uintmax_t DEFAULT_LIMIT_BYTES = std::uintmax_t(2) << 30;

    // The cache of the DEM folder demsFolder; the sub-folder is made when first written.
    TerrainCache(const std::string& demsFolder, std::uintmax_t limitBytes = DEFAULT_LIMIT_BYTES);
    // Removes this cache's incoming folder with whatever was left half-written in it.
    ~TerrainCache();
    TerrainCache(const TerrainCache&) = delete;
    TerrainCache& operator=(const TerrainCache&) = delete;

    const std::string& folder() const { return cacheFolder; }
    std::uintmax_t limit() const { return limitBytes; }

    // The path of the cached file named name ("" when absent), marked as just used.
    std::string find(const std::string& name);
    // The cached window GeoTIFF of the tile that holds window ("" when none), marked as used.
    std::string findWindow(const TileKey& tile, const TileWindow& window);

    // A path named name in this cache's incoming folder (made on demand) to write into.
    std::string incomingPath(const std::string& name);
    // Moves the complete, checked file at incoming into the cache as name, replacing an
    // older one, and returns its new path. Throws IOException when it cannot.
    std::string keep(const std::string& incoming, const std::string& name);

    // Bytes of the cached files.
    std::uintmax_t totalBytes() const;
    // Removes the least recently used files until the cache fits its limit, never a file
    // whose path is in inUse. Returns how many were removed.
    int evict(const std::set<std::string>& inUse);

  private:
    std::string cacheFolder;
    std::string incomingFolder;
    std::uintmax_t limitBytes;
};
