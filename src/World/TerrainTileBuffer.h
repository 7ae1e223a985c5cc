// One uploaded tile of the full-detail ground: a vertex and an index buffer object where
// the context offers them (OpenGL 1.5 and later), client vertex arrays otherwise.
#pragma once

#include <vector>

#include "World/TerrainTileMesh.h"

class TerrainTileBuffer {
  public:
    // Whether the current context has buffer objects.
    static bool buffersAvailable();

    // Takes the mesh's arrays; with useBuffers, copies them into buffer objects of the
    // current context and frees them.
    TerrainTileBuffer(TerrainTileMesh&& mesh, bool useBuffers);
    ~TerrainTileBuffer();
    TerrainTileBuffer(const TerrainTileBuffer&) = delete;
    TerrainTileBuffer& operator=(const TerrainTileBuffer&) = delete;

    // Draws the triangles; colours, normals and map coordinates only when asked.
    void draw(bool withMaterial, bool withMap) const;
    // The context that held the buffers is gone: forget their names without deleting.
    void forgetContext();
    bool lost() const { return usesBuffers && vbo == 0; }
    int triangles() const { return static_cast<int>(count / 3); }
    const float* box() const { return bounds; }
    float error() const { return geometricError; }

  private:
    std::vector<TerrainTileMesh::Vertex> vertices;
    std::vector<unsigned short> indices;
    unsigned vbo = 0;
    unsigned ibo = 0;
    bool usesBuffers = false;
    size_t count = 0;
    float bounds[6];
    float geometricError;
};
