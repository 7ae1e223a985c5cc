/*
 * Tests TerrainTileGrid, which divides a rectangle into base cells of a given spacing and groups
 * them into levels of tiles. One test walks every level from the single root down through children
 * and counts how often each base cell is covered. The other feeds zero, NaN and extreme sizes and
 * checks that the grid is invalid or its cell count capped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "World/TerrainTileGrid.h"

namespace {

// Every level's tiles cover each base cell exactly once, and a tile's children cover
// exactly its own cells.
TEST(TerrainTileGrid, EachLevelCoversTheAreaOnce) {
    struct Case {
        double width, height, spacing;
        int columns, rows;
    };
    // Columns and rows are size divided by spacing, for example 0.4 * 1200 = 480. An area smaller
    // than one cell still gets one cell.
    const Case cases[] = {
        {0.4, 0.4, 1.0 / 1200, 480, 480},   // 3 arc-second tile, square
        {0.5, 0.2, 1.0 / 3600, 1800, 720},  // 1 arc-second, wide
        {0.01, 0.3, 0.001, 10, 300},        // narrow and tall
        {0.064, 0.064, 0.001, 64, 64},      // exactly one tile
        {0.0005, 0.0005, 0.001, 1, 1},      // smaller than one cell
    };
    for (const Case& c : cases) {
        const TerrainTileGrid grid(GTRectangle(1.0, 43.0, c.width, c.height), c.spacing, c.spacing);
        ASSERT_TRUE(grid.valid());
        EXPECT_EQ(grid.baseColumns(), c.columns) << c.width;
        EXPECT_EQ(grid.baseRows(), c.rows) << c.height;
        EXPECT_EQ(grid.roots().size(), 1u) << c.width;
        // Column and row indices are edges: baseColumns is the east edge, and rows count southward
        // from the north edge.
        EXPECT_DOUBLE_EQ(grid.longitudeOf(grid.baseColumns()), 1.0 + c.width);
        EXPECT_DOUBLE_EQ(grid.latitudeOf(grid.baseRows()), 43.0 - c.height);
        std::vector<TerrainTileKey> level = grid.roots();
        for (int l = grid.topLevel(); l >= 0; --l) {
            std::vector<int> covered(static_cast<size_t>(c.columns) * static_cast<size_t>(c.rows), 0);
            std::vector<TerrainTileKey> next;
            for (const TerrainTileKey& k : level) {
                ASSERT_EQ(k.level, l);
                // A span starts at base cell (x0, y0) and holds columns by rows samples, each step
                // base cells apart. Its cover is clipped to the grid, since a tile at the east or
                // south edge can overhang it.
                const TerrainTileGrid::Span s = grid.span(k);
                ASSERT_GT(s.columns, 0);
                ASSERT_LE(s.columns, TerrainTileGrid::TILE_CELLS);
                const int x1 = std::min(s.x0 + s.columns * s.step, c.columns);
                const int y1 = std::min(s.y0 + s.rows * s.step, c.rows);
                for (int y = s.y0; y < y1; ++y) {
                    for (int x = s.x0; x < x1; ++x) ++covered[static_cast<size_t>(x + y * c.columns)];
                }
                for (const TerrainTileKey& child : grid.children(k)) next.push_back(child);
            }
            // Every base cell must be covered by exactly one tile of this level.
            for (int n : covered) ASSERT_EQ(n, 1) << "level " << l << " of " << c.width << " x " << c.height;
            level = next;
        }
        // Level 0 tiles have no children.
        EXPECT_TRUE(level.empty());
    }
}

TEST(TerrainTileGrid, HostileSizesAreBoundedOrInvalid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero spacing, NaN width and zero width each make the grid invalid.
    EXPECT_FALSE(TerrainTileGrid(GTRectangle(1, 43, 0.5, 0.5), 0.0, 0.001).valid());
    EXPECT_FALSE(TerrainTileGrid(GTRectangle(1, 43, nan, 0.5), 0.001, 0.001).valid());
    EXPECT_FALSE(TerrainTileGrid(GTRectangle(1, 43, 0.0, 0.5), 0.001, 0.001).valid());
    // A DEM far finer than any screen: the spacing widens instead of the tile count growing.
    const TerrainTileGrid fine(GTRectangle(1, 43, 10.0, 10.0), 1e-7, 1e-7);
    ASSERT_TRUE(fine.valid());
    EXPECT_EQ(fine.baseColumns(), TerrainTileGrid::MAX_CELLS);
    // Keys above the top level or with a negative index do not exist.
    EXPECT_FALSE(fine.exists({fine.topLevel() + 1, 0, 0}));
    EXPECT_FALSE(fine.exists({0, -1, 0}));
}

}  // namespace
