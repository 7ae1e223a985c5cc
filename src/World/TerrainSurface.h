// One way of drawing the ground of the displayed area, behind Terrain: the regular grid
// (GridTerrain) or the full-detail tiles (TileTerrain). Terrain decides when a surface is
// built and which one is shown; a surface only turns the settings into something drawn.
#pragma once

#include "Toolkit/Color.h"
#include "Toolkit/Geometry.h"

class GTProjection;
class Texture;

// Everything a surface is built from, as the terrain holds it at the rebuild.
struct TerrainSurfaceSettings {
    GTRectangle area;                          // degrees: x west, y north
    bool heightsLoaded = false;                // the catalogue has cut its block for the area
    const GTProjection* projection = nullptr;  // null while the scene has none
    float verticalScale = 1.0f;
    GTColorGradient gradient;
    GTColor sea;
    const Texture* map = nullptr;
    unsigned meshResolution = 100;  // the grid's cells a side
};

// What a frame tells a surface about the scene.
struct TerrainFrame {
    float fieldOfView = 45.0f;  // [degrees] vertical
    bool softwareRenderer = false;
};

class TerrainSurface {
  public:
    TerrainSurface() = default;
    TerrainSurface(const TerrainSurface&) = delete;
    TerrainSurface& operator=(const TerrainSurface&) = delete;
    virtual ~TerrainSurface() = default;

    // Builds the ground; false when this surface cannot show it (it then holds nothing).
    // No context need be current: GL objects are made at the next draw.
    virtual bool build(const TerrainSurfaceSettings& settings) = 0;
    // Drops the ground; its GL objects go at the next draw.
    virtual void clear() = 0;
    // Draws with the current matrices and viewport; a cleared surface only deletes the GL
    // objects it held.
    virtual void draw(const TerrainFrame& frame) = 0;
    // What the last draw showed, again, for selection mode.
    virtual void drawForSelection() = 0;
    // The context is gone and its objects with it: forgets them (a build makes new ones).
    virtual void forgetContext() = 0;
    // Whether the ground still gets finer at the next frames.
    virtual bool pending() const { return false; }
    // Triangles of the ground at the last draw, where the surface counts them.
    virtual int trianglesDrawn() const { return 0; }
};
