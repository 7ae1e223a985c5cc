// The ground of the displayed area: a regular grid of heights sampled from the elevation
// catalogue, coloured by altitude (sea colour where there is no data), lit per vertex,
// optionally draped with a map texture, and closed by four walls and a floor so that the
// block looks solid from the side. It also tells other scene objects how high the ground is.
#pragma once

#include <memory>
#include <vector>

#include "Toolkit/Color.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/GTSettings.h"
#include "Toolkit/Geometry.h"
#include "Toolkit/Serializable.h"
#include "World/WorldObject.h"

class GTProperties;
class TerrainTiles;
class Texture;

class Terrain : public WorldObject, public GTSettings, public GTObserver {
  public:
    // One grid vertex: scene position, normal, colour, texture coordinates in the map.
    struct vertex {
        float x, y, z;
        float nx, ny, nz;
        float r, g, b;
        float u, v;
    };

    static constexpr unsigned DEFAULT_MESH_RESOLUTION = 100;  // cells along each axis
    // Cells a side beyond which the grid would take gigabytes ((n+1)^2 vertices); a larger
    // stored value keeps the previous resolution.
    static constexpr unsigned MAX_MESH_RESOLUTION = 2048;
    static constexpr float WALL_BOTTOM = -500.0f;  // scene z of walls and floor
    // How the ground is sampled: one regular grid of MeshResolution cells a side, or tiles
    // down to the DEM's own spacing near the camera. Stored as "TerrainDetail".
    enum Detail { Grid = 0, Full = 1 };
    // Full detail: the largest height error a tile may show on screen, in pixels.
    static constexpr float FULL_DETAIL_PIXEL_ERROR = 1.0f;

    Terrain(const GTColorGradient& gradient, const GTColor& seaColor, World3D* scene, GTProperties& settings);
    ~Terrain() override;

    void render() const override;
    GTCube getBoundingBox() const override;
    void projectionChanged(const GTProjection& projection) override;
    void zScaleChanged(float oldScale, float newScale) override;
    void select() const override;
    void rebuildGLObject() override;
    // From the elevation catalogue, whatever the change: rebuild and redraw.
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
    void setPolygonOffsetParams(bool enable, float factor, float units, float factorSW, float unitsSW);
    void getPolygonOffsetParams(bool* enable, float* factor, float* units, float* factorSW, float* unitsSW) const;
    // Reloads the six settings from the settings file, then asks for a redraw.
    void loadSettings();

    // Ground height at the position times the scene's vertical scale; 0 without data.
    float getGroundZValue(const GTCoordinates& position) const;
    bool isAreaLoaded() const { return areaLoaded; }
    int getSubdivisionsX() const { return nbSubdivX; }
    int getSubdivisionsY() const { return nbSubdivY; }

    // The grid last sampled by rebuild(), kept until it is compiled into the display list
    // (empty afterwards). Vertex (i, j) is element j + i * (nbSubdivX + 1).
    const std::vector<vertex>& getVertices() const { return vertices; }

    // Samples the grid of the current area again and schedules a new display list; the
    // list itself is compiled at the next draw, when a context is current. The catalogue
    // cuts the block of heights again only for a new area or after it changed (reload).
    void rebuild(bool reload = false);

  private:
    void keepUsableMeshResolution(unsigned previous);
    void registerSettings();
    void buildGrid();
    void computeNormals();
    void compileList() const;
    void compileMesh() const;
    void beginGroundMaterial() const;
    void endGroundMaterial() const;
    // The four walls from their top edges (west, south, east, north, in the grid's order)
    // and the floor under them.
    template <typename Edge>
    void compileWalls(const Edge& west, const Edge& south, const Edge& east, const Edge& north) const;
    // The floor of the block between its corners, in scene coordinates.
    template <typename Corner>
    void compileFloor(const Corner& se, const Corner& sw, const Corner& ne, const Corner& nw) const;
    bool fullDetailShown() const;
    void resetTiles();
    void compileFlatGround() const;
    void sendVertex(const vertex& v, bool withMaterial) const;
    void sendMeshStrips(bool withMaterial) const;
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
    GTSerializableValue<unsigned> meshResSetting{&meshRes};
    unsigned detail = Grid;
    GTSerializableValue<unsigned> detailSetting{&detail};
    std::unique_ptr<TerrainTiles> tiles;
    unsigned tileGeneration = 0;
    mutable unsigned listNum = 0;
    bool areaLoaded = false;
    mutable bool listSet = false;
    unsigned meshRes = DEFAULT_MESH_RESOLUTION;
    int nbSubdivX;
    int nbSubdivY;
    const Texture* map = nullptr;

    // Sampled grid waiting to be compiled, and whether the list must be compiled again.
    mutable std::vector<vertex> vertices;
    mutable bool listDirty = false;
    bool flatGround = false;  // no elevation data: the green (or mapped) rectangle
    // The area whose block the catalogue last cut: every further cut of the same area would
    // add an identical block that is never read.
    GTRectangle loadedArea;
    bool loadedAreaValid = false;
};
