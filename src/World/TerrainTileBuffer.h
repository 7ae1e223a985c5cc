// One uploaded tile of the full-detail ground: a vertex and an index buffer object where
// the context offers them (OpenGL 1.5 and later), client vertex arrays otherwise, or a
// display list: on Mesa's software renderer a list draws the same tile in half the time
// (drawing from arrays there allocates and faults in fresh memory at every draw).
#pragma once

#include <vector>

#include "World/TerrainTileMesh.h"

class TerrainTileBuffer {
  public:
    enum Storage { Arrays, Buffers, List };
    // Whether the current context has buffer objects.
    static bool buffersAvailable();

    // Takes the mesh's arrays; unless stored as Arrays, copies them into the current
    // context (with map coordinates when withMap) and frees them.
    TerrainTileBuffer(TerrainTileMesh&& mesh, Storage storage, bool withMap);
    ~TerrainTileBuffer();
    TerrainTileBuffer(const TerrainTileBuffer&) = delete;
    TerrainTileBuffer& operator=(const TerrainTileBuffer&) = delete;

    // Draws the triangles; colours, normals and map coordinates only when asked.
    void draw(bool withMaterial, bool withMap) const;
    // The context that held the buffers is gone: forget their names without deleting.
    void forgetContext();
    bool lost() const { return storage != Arrays && vbo == 0; }
    int triangles() const { return static_cast<int>(count / 3); }
    const float* box() const { return bounds; }
    float error() const { return geometricError; }

  private:
    std::vector<TerrainTileMesh::Vertex> vertices;
    std::vector<unsigned short> indices;
    void drawArrays(bool withMaterial, bool withMap) const;

    unsigned vbo = 0;  // or the list number
    unsigned ibo = 0;
    Storage storage;
    bool hasMap;
    size_t count = 0;
    size_t wallStart = 0;
    float bounds[6];
    float geometricError;
};
