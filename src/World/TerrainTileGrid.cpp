/*
 * Cuts the area into base cells at the DEM spacing and addresses tiles by level and index, each
 * level doubling the step. The constructor fixes the cell counts, cell sizes and top level. span,
 * exists, roots and children then derive everything from those values, so a grid can be copied by
 * value into a tile source.
 */
#include "World/TerrainTileGrid.h"

#include <algorithm>
#include <cmath>

namespace {

int cellsAlong(double extent, double spacing) {
    if (!(extent > 0) || !(spacing > 0) || !std::isfinite(extent / spacing)) return 0;
    // A hair under a whole number of samples stays that number.
    const double cells = std::ceil(extent / spacing - 1e-6);
    return static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(TerrainTileGrid::MAX_CELLS)));
}

int tilesFor(int cells, int level) {
    const int span = TerrainTileGrid::TILE_CELLS << level;
    // Rounds up: 200 cells at level 0 (span 64) need 4 tiles; at level 2 (span 256) they need 1.
    return (cells + span - 1) / span;
}

}  // namespace

TerrainTileGrid::TerrainTileGrid(const GTRectangle& a, double gridx, double gridy) : area(a) {
    nx = cellsAlong(a.width, gridx);
    ny = cellsAlong(a.height, gridy);
    // Cells are then resized to fit the area exactly, which can widen them. The top level grows
    // until one tile covers both axes: for 200 by 100 cells it is 2, since 64 << 2 = 256.
    if (!valid()) return;
    dlon = a.width / nx;
    dlat = a.height / ny;
    while ((TILE_CELLS << top) < std::max(nx, ny)) ++top;
}

double TerrainTileGrid::longitudeOf(int column) const {
    // Columns at or past nx snap to the east edge, so a short last step still ends exactly on it.
    return column >= nx ? area.x + area.width : area.x + dlon * column;
}

double TerrainTileGrid::latitudeOf(int row) const { return row >= ny ? area.y - area.height : area.y - dlat * row; }

TerrainTileGrid::Span TerrainTileGrid::span(const TerrainTileKey& key) const {
    Span s;
    s.step = 1 << key.level;
    const int extent = TILE_CELLS << key.level;
    s.x0 = key.tx * extent;
    s.y0 = key.ty * extent;
    // The last tile of a row or column may be cut short by the area's edge; its last step
    // then ends on the edge.
    s.columns = std::min(TILE_CELLS, (nx - s.x0 + s.step - 1) / s.step);
    s.rows = std::min(TILE_CELLS, (ny - s.y0 + s.step - 1) / s.step);
    return s;
}

bool TerrainTileGrid::exists(const TerrainTileKey& key) const {
    return valid() && key.level >= 0 && key.level <= top && key.tx >= 0 && key.ty >= 0 &&
           key.tx < tilesFor(nx, key.level) && key.ty < tilesFor(ny, key.level);
}

std::vector<TerrainTileKey> TerrainTileGrid::roots() const {
    std::vector<TerrainTileKey> keys;
    if (!valid()) return keys;
    for (int ty = 0; ty < tilesFor(ny, top); ++ty) {
        for (int tx = 0; tx < tilesFor(nx, top); ++tx) keys.push_back({top, tx, ty});
    }
    return keys;
}

std::vector<TerrainTileKey> TerrainTileGrid::children(const TerrainTileKey& key) const {
    std::vector<TerrainTileKey> keys;
    if (key.level == 0) return keys;
    // Children are listed north-west, north-east, south-west, south-east; exists drops any child
    // that lies past the area's edge.
    for (int b = 0; b < 2; ++b) {
        for (int a = 0; a < 2; ++a) {
            TerrainTileKey c{key.level - 1, key.tx * 2 + a, key.ty * 2 + b};
            if (exists(c)) keys.push_back(c);
        }
    }
    return keys;
}
