// The ground as one regular grid of MeshResolution cells a side, sampled from the elevation
// catalogue, coloured by altitude, lit per vertex, optionally draped with the map, and
// closed by four walls and a floor so that the block looks solid from the side. Without
// elevation data it is flat green ground at altitude 0 (or the map on a coarse grid).
// The grid is compiled into a display list at the next draw, then released.
#pragma once

#include <vector>

#include "Toolkit/Geometry.h"
#include "World/TerrainSurface.h"
#include "World/TerrainVertex.h"

class GridTerrain : public TerrainSurface {
  public:
    // Cells a side of the grid that carries a map over ground without elevation data.
    static constexpr int FLAT_MAP_SUBDIVISIONS = 10;

    GridTerrain() = default;
    // Needs the context the list was compiled in.
    ~GridTerrain() override;

    // Always true: the grid shows any area, flat where the catalogue has no heights.
    bool build(const TerrainSurfaceSettings& settings) override;
    void clear() override;
    void draw(const TerrainFrame& frame) override;
    void drawForSelection() override;
    void forgetContext() override;

    // The grid last sampled, until it is compiled (empty afterwards). Vertex (i, j), i from
    // west to east and j from north to south, is element j + i * (subdivisions() + 1).
    const std::vector<TerrainVertex>& vertices() const { return grid; }
    int subdivisions() const { return cells; }

  private:
    void sample(const TerrainSurfaceSettings& settings);
    void computeNormals();
    void compileIfChanged();
    void compileMesh() const;
    void compileWalls() const;
    void compileFlatGround() const;
    void sendVertex(const TerrainVertex& v, bool withMaterial) const;
    void sendMeshStrips(bool withMaterial) const;
    const TerrainVertex& at(int i, int j) const { return grid[static_cast<size_t>(j + i * (cells + 1))]; }

    std::vector<TerrainVertex> grid;
    int cells = 0;
    bool flatGround = false;    // no elevation data: the green (or mapped) rectangle
    GTRectangle projectedArea;  // of the flat ground, in scene coordinates
    const Texture* map = nullptr;
    unsigned list = 0;
    bool listSet = false;
    bool listChanged = false;  // the list no longer shows what was built
};
