// The full-detail ground: tiles chosen each frame by the screen-space error of their level
// (down to the DEM's own spacing near the camera), built by a worker thread and cached as
// buffer objects, a coarser tile standing in until its finer ones are ready; the coarsest
// tiles are built at once, so that the first frame has ground. The tiles on the block's
// edges carry its walls down to the floor.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "World/TerrainTileBuffer.h"
#include "World/TerrainTileMesh.h"
#include "World/TerrainTileWorker.h"

class Texture;

class TerrainTiles {
  public:
    // Tiles kept in the cache (about a quarter of a megabyte each).
    static constexpr size_t MAX_CACHED_TILES = 400;
    // Finished tiles copied into buffers at one frame: bounds the time a frame spends there.
    static constexpr int UPLOADS_PER_FRAME = 24;

    // Triangles a frame may draw: Mesa's software renderer draws about 50,000 lit triangles
    // with a flight in 30 ms on two cores. Beyond, the error allowed grows up to
    // MAX_PIXEL_ERROR.
    static constexpr double SOFTWARE_TRIANGLE_BUDGET = 50000;
    static constexpr double HARDWARE_TRIANGLE_BUDGET = 4000000;
    static constexpr float MAX_PIXEL_ERROR = 32.0f;

    TerrainTiles() = default;
    // Needs the context the tiles were drawn in, as display lists do.
    ~TerrainTiles();
    TerrainTiles(const TerrainTiles&) = delete;
    TerrainTiles& operator=(const TerrainTiles&) = delete;

    // New ground: drops every tile, builds the coarsest ones now (uploaded at the next draw)
    // and lets the worker build the rest on demand.
    void reset(std::shared_ptr<TerrainTileSource> source, const Texture* map);
    void clear();
    bool empty() const { return !source; }
    // The context is gone, its buffers with it: drops every tile (reset builds them again).
    void forgetContext();
    // Deletes the buffers of the tiles dropped since the last draw (a context current): a
    // draw does it, but the ground may not be drawn again.
    void releaseDropped() { retired.clear(); }

    // Chooses the tiles for the current matrices and viewport (fovY in degrees) and draws
    // them with the current material; asks the worker for the finer tiles it lacks. The
    // software renderer gets its tiles as display lists (see TerrainTileBuffer).
    void draw(float fovY, float pixelError, bool softwareRenderer);
    // The tiles of the last draw again, for selection mode.
    void drawAgain() const;
    // Whether tiles are still wanted or waiting to be uploaded.
    bool pending() const;
    // Blocks until the worker has built what it was asked for (tools and tests).
    void waitForWorker() { worker.waitUntilBuilt(); }
    int trianglesDrawn() const { return triangles; }
    int tilesDrawn() const { return static_cast<int>(drawn.size()); }
    // The error the last frame allowed, in pixels: the one asked for unless over the budget.
    float pixelErrorDrawn() const { return threshold; }

  private:
    struct Entry {
        std::unique_ptr<TerrainTileBuffer> buffer;
        unsigned lastUsed = 0;
    };
    void prepare(bool softwareRenderer);
    void upload(TerrainTileMesh&& mesh);
    void visit(const TerrainTileKey& key);
    void evict();

    std::shared_ptr<TerrainTileSource> source;
    const Texture* map = nullptr;
    TerrainTileWorker worker;
    std::map<TerrainTileKey, Entry> tiles;
    std::vector<std::unique_ptr<TerrainTileBuffer>> retired;  // deleted at the next draw
    std::vector<TerrainTileMesh> waiting;                     // built, not yet uploaded
    std::vector<TerrainTileMesh> roots;                       // built before any context was current
    std::vector<const TerrainTileBuffer*> drawn;
    std::vector<std::pair<float, const TerrainTileBuffer*>> nearest;
    std::vector<std::pair<float, TerrainTileKey>> wanted;  // per frame: finer tiles lacking, by their error in pixels
    TerrainTileBuffer::Storage storage = TerrainTileBuffer::Arrays;
    bool prepared = false;
    unsigned frame = 0;
    int triangles = 0;
    // Per frame: eye position, frustum planes, pixels per scene unit at distance one.
    float eye[3] = {0, 0, 0};
    float planes[6][4] = {};
    float pixelsPerUnit = 1.0f;
    float threshold = 1.0f;
    double projected = 0;  // triangles of the choice, tiles on their way included
};
