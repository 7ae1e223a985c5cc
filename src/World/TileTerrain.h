// The ground in full detail: the tiles of TerrainTiles, down to the DEM's own spacing near
// the camera, coarser ones standing in while the worker builds the finer ones. The tiles
// on the block's edges carry its walls; this adds the floor under them. It shows only
// ground the catalogue has heights for.
#pragma once

#include <memory>

#include "Toolkit/Geometry.h"
#include "World/TerrainSurface.h"

class TerrainTiles;

class TileTerrain : public TerrainSurface {
  public:
    // The largest height error a tile may show on screen, in pixels.
    static constexpr float PIXEL_ERROR = 1.0f;

    TileTerrain();
    // Needs the context the tiles were drawn in, as display lists do.
    ~TileTerrain() override;

    // False without heights for the area, without a projection, or when the catalogue's
    // block holds no grid to tile.
    bool build(const TerrainSurfaceSettings& settings) override;
    void clear() override;
    void draw(const TerrainFrame& frame) override;
    void drawForSelection() override;
    void forgetContext() override;
    // Finer tiles still wanted by the last frame, being built or waiting to be uploaded.
    bool pending() const override;
    int trianglesDrawn() const override;
    // Blocks until the worker has built what the last frame asked for (tools and tests).
    void waitUntilBuilt();

  private:
    std::unique_ptr<TerrainTiles> tiles;
    const Texture* map = nullptr;
    unsigned generation = 0;  // tells the meshes of an older ground from the current ones
    GTPoint floor[4];         // corners of the block: south-east, south-west, north-east, north-west
};
