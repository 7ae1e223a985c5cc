// How the full-detail ground of an area is cut into tiles: a grid of cells at the DEM's own
// spacing (level 0), and coarser levels that double the spacing each time, up to the level
// whose single tile spans the whole area. Every tile has at most TILE_CELLS cells a side;
// tile (level, tx, ty) starts at base column tx * TILE_CELLS * 2^level.
#pragma once

#include <vector>

#include "Toolkit/Geometry.h"

struct TerrainTileKey {
    int level = 0;
    int tx = 0;
    int ty = 0;
    bool operator<(const TerrainTileKey& o) const {
        if (level != o.level) return level < o.level;
        if (tx != o.tx) return tx < o.tx;
        return ty < o.ty;
    }
    bool operator==(const TerrainTileKey& o) const { return level == o.level && tx == o.tx && ty == o.ty; }
};

class TerrainTileGrid {
  public:
    static constexpr int TILE_CELLS = 64;
    // Base cells along an axis beyond which the spacing is widened: bounds the tile count
    // (and the memory) whatever the DEM's resolution.
    static constexpr int MAX_CELLS = 8192;

    // Cells along the rows and columns of a tile, in base cells per step.
    struct Span {
        int x0 = 0;  // first base column
        int y0 = 0;  // first base row (north)
        int columns = 0;
        int rows = 0;
        int step = 1;  // base cells between two vertices
    };

    TerrainTileGrid() = default;
    // The area (x west, y north, sizes in degrees) at the DEM's spacing (degrees).
    TerrainTileGrid(const GTRectangle& area, double gridx, double gridy);

    bool valid() const { return nx > 0 && ny > 0; }
    int baseColumns() const { return nx; }
    int baseRows() const { return ny; }
    int topLevel() const { return top; }
    double longitudeOf(int column) const;
    double latitudeOf(int row) const;
    // Degrees between two base columns and rows.
    double cellWidth() const { return dlon; }
    double cellHeight() const { return dlat; }

    Span span(const TerrainTileKey& key) const;
    bool exists(const TerrainTileKey& key) const;
    std::vector<TerrainTileKey> roots() const;
    std::vector<TerrainTileKey> children(const TerrainTileKey& key) const;

  private:
    GTRectangle area;
    int nx = 0;
    int ny = 0;
    int top = 0;
    double dlon = 0.0;
    double dlat = 0.0;
};
