// The ground of the displayed area, as the rest of the scene sees it: its settings (area,
// colours, map, mesh resolution, detail, polygon offset), the block of heights the
// elevation catalogue cuts for the area, and the height of the ground under a position.
// The ground itself is drawn by one of two surfaces: the regular grid (GridTerrain) or the
// full-detail tiles (TileTerrain, where the catalogue has heights).
//
// A change of settings, of the scene's projection or vertical scale, or of the catalogue
// only marks the ground stale; it is rebuilt once, at the next frame or the next read of
// what a rebuild makes (the grid's vertices, whether tiles are pending, picking). The
// catalogue cuts its block at once, but only for a new area or after it changed itself:
// other scene objects and the panels read heights straight from that block.
#pragma once

#include <memory>
#include <vector>

#include "Toolkit/Color.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/GTSettings.h"
#include "Toolkit/Geometry.h"
#include "Toolkit/Serializable.h"
#include "World/TerrainVertex.h"
#include "World/WorldObject.h"

class GTProperties;
class GridTerrain;
class TerrainSurface;
class Texture;
class TileTerrain;

class Terrain : public WorldObject, public GTSettings, public GTObserver {
  public:
    using vertex = TerrainVertex;

    static constexpr unsigned DEFAULT_MESH_RESOLUTION = 100;  // cells along each axis
    // Cells a side beyond which the grid would take gigabytes ((n+1)^2 vertices); a larger
    // stored value keeps the previous resolution.
    static constexpr unsigned MAX_MESH_RESOLUTION = 2048;
    // How the ground is sampled: one regular grid of MeshResolution cells a side, or tiles
    // down to the DEM's own spacing near the camera. Stored as "TerrainDetail".
    enum Detail { Grid = 0, Full = 1 };

    Terrain(const GTColorGradient& gradient, const GTColor& seaColor, World3D* scene, GTProperties& settings);
    ~Terrain() override;

    void render() const override;
    GTCube getBoundingBox() const override;
    void projectionChanged(const GTProjection& projection) override;
    void zScaleChanged(float oldScale, float newScale) override;
    void select() const override;
    void rebuildGLObject() override;
    // From the elevation catalogue, whatever the change: its block is cut again at once.
    void update(GTObservable* source, const char* change) override;

    void setArea(const GTRectangle& a);
    const GTRectangle& getArea() const { return area; }
    void setColorGradient(const GTColorGradient& g);
    const GTColorGradient& getColorGradient() const { return gradient; }
    void setSeaColor(const GTColor& c);
    const GTColor& getSeaColor() const { return seaColor; }
    void setMap(const Texture* texture);
    const Texture* getMap() const { return map; }
    void setMeshResolution(unsigned n);
    unsigned getMeshResolution() const { return meshRes; }
    void setDetail(Detail d);
    Detail getDetail() const { return detail == Full ? Full : Grid; }
    // Full detail: whether finer tiles are still being built or uploaded, and a wait for the
    // builder (tools and tests that want the finished ground before they read the frame).
    bool tilesPending() const;
    void waitForTiles();
    // Triangles of the ground at the last frame of the full detail (0 with the grid).
    int getTrianglesDrawn() const;
    // Read at every frame: a change needs a redraw, not a rebuild.
    void setPolygonOffsetParams(bool enable, float factor, float units, float factorSW, float unitsSW);
    void getPolygonOffsetParams(bool* enable, float* factor, float* units, float* factorSW, float* unitsSW) const;
    // Reloads the seven settings from the settings file, then asks for a redraw.
    void loadSettings();

    // Ground height at the position times the scene's vertical scale; 0 without data.
    float getGroundZValue(const GTCoordinates& position) const;
    bool isAreaLoaded() const;
    int getSubdivisionsX() const;
    int getSubdivisionsY() const { return getSubdivisionsX(); }

    // The grid last sampled, kept until it is compiled into the display list at the next
    // draw (empty afterwards, and with the full detail shown). Vertex (i, j) is element
    // j + i * (getSubdivisionsX() + 1).
    const std::vector<vertex>& getVertices() const;

    // Marks the ground stale, and with reloadArea the catalogue's block too (it is cut
    // again, even for the same area, at the rebuild or the next height read).
    void markStale(bool reloadArea = false);
    // Rebuilds the ground now if it is stale: render(), select() and the readers above do
    // it themselves; tools and tests may call it to do the work at a time of their choice.
    void applyChanges() const;
    // How many times the ground was built (tests: several changes in a row build it once).
    unsigned getRebuildCount() const { return rebuilds; }

  private:
    void keepUsableMeshResolution(unsigned previous);
    void registerSettings();
    bool areaUsable() const;
    // Has the catalogue cut the block of the area unless it holds it already.
    void loadHeights() const;
    float verticalScale() const;

    GTColorGradient gradient;
    GTColor seaColor;
    GTRectangle area;
    float poFactor = 0.1f;
    float poUnits = 50.0f;
    float poFactorSW = 0.0f;
    float poUnitsSW = 0.1f;
    bool poEnable = false;
    GTSerializableValue<bool> poEnableSetting{&poEnable};
    GTSerializableValue<float> poFactorSWSetting{&poFactorSW};
    GTSerializableValue<float> poUnitsSWSetting{&poUnitsSW};
    GTSerializableValue<float> poFactorSetting{&poFactor};
    GTSerializableValue<float> poUnitsSetting{&poUnits};
    unsigned meshRes = DEFAULT_MESH_RESOLUTION;
    GTSerializableValue<unsigned> meshResSetting{&meshRes};
    unsigned detail = Grid;
    GTSerializableValue<unsigned> detailSetting{&detail};
    const Texture* map = nullptr;

    // The two surfaces, and the one the last rebuild chose (the other holds nothing).
    std::unique_ptr<GridTerrain> grid;
    std::unique_ptr<TileTerrain> tiles;
    mutable TerrainSurface* shown = nullptr;

    // What was built from the settings, brought up to date by the const readers too.
    mutable bool stale = true;
    mutable unsigned rebuilds = 0;
    mutable bool areaLoaded = false;
    // The area whose block the catalogue last cut: every further cut of the same area would
    // add an identical block that is never read. The catalogue's own changes void it.
    mutable GTRectangle loadedArea;
    mutable bool loadedAreaValid = false;
};
