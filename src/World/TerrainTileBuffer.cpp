// Uploads one tile mesh into GL once and draws it with one of three storages. Buffers store the
// vertices in a vertex buffer object and the indices in an index buffer object. List records one
// array draw into a display list. Arrays keeps the vectors and draws them as client arrays. Both
// the upload and draw paths go through drawArrays; only the source of the pointers changes. Once
// uploaded, the CPU copies are freed. After forgetContext the tile reports lost() and draws
// nothing until it is rebuilt.
#define GL_GLEXT_PROTOTYPES 1
#include "World/TerrainTileBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>

namespace {

// With a buffer bound, GL reads pointer arguments as byte offsets into that buffer, so offsets are
// passed disguised as pointers.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

bool TerrainTileBuffer::buffersAvailable() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // A null string (no current context) or an unparsable one counts as no buffers. "2.1 Mesa"
    // gives 2 and 1, so true; "1.4" gives false.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 5);
}

TerrainTileBuffer::TerrainTileBuffer(TerrainTileMesh&& mesh, Storage how, bool withMap)
    : vertices(std::move(mesh.vertices)), indices(std::move(mesh.indices)), storage(how), hasMap(withMap),
      count(indices.size()), wallStart(mesh.wallStart), geometricError(mesh.error) {
    std::copy(mesh.box, mesh.box + 6, bounds);
    if (storage == Arrays) return;
    if (storage == List) {
        vbo = glGenLists(1);
        if (vbo == 0) {
            storage = Arrays;  // no list left: draw from the arrays
            return;
        }
        // Compiling copies the vertex data into the list, so the arrays can only be freed after
        // glEndList. Colours and, when hasMap, map coordinates are always recorded.
        glNewList(vbo, GL_COMPILE);
        drawArrays(true, hasMap);
        glEndList();
        vertices.clear();
        vertices.shrink_to_fit();
        indices.clear();
        indices.shrink_to_fit();
        return;
    }
    GLuint names[2] = {0, 0};
    glGenBuffers(2, names);
    vbo = names[0];
    ibo = names[1];
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TerrainTileMesh::Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
    // Unbinding matters because any later client-array draw would otherwise read its pointers as
    // offsets into these buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    vertices.clear();
    vertices.shrink_to_fit();
    indices.clear();
    indices.shrink_to_fit();
}

TerrainTileBuffer::~TerrainTileBuffer() {
    if (storage == List && vbo != 0) glDeleteLists(vbo, 1);
    if (storage == Buffers && vbo != 0) {
        const GLuint names[2] = {vbo, ibo};
        glDeleteBuffers(2, names);
    }
}

// The names now belong to a destroyed context, so the destructor must not delete them; vbo of zero
// also makes lost() true.
void TerrainTileBuffer::forgetContext() { vbo = ibo = 0; }

void TerrainTileBuffer::draw(bool withMaterial, bool withMap) const {
    // A lost List or Buffers tile has nothing valid to draw. An empty mesh is skipped outright.
    if (lost() || count == 0) return;
    if (storage == List) {
        // Colours and map coordinates are in the list; selection mode ignores them.
        glCallList(vbo);
        return;
    }
    drawArrays(withMaterial, withMap && hasMap);
}

void TerrainTileBuffer::drawArrays(bool withMaterial, bool withMap) const {
    const bool usesBuffers = storage == Buffers;
    const auto stride = static_cast<GLsizei>(sizeof(TerrainTileMesh::Vertex));
    const char* base = nullptr;
    const void* elements = indices.data();
    if (usesBuffers) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        elements = nullptr;
    } else {
        base = reinterpret_cast<const char*>(vertices.data());
    }
    // Pointers are addresses into the vectors for Arrays and List, and byte offsets into the bound
    // buffer for Buffers.
    auto at = [&](size_t bytes) { return base ? static_cast<const void*>(base + bytes) : offset(bytes); };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(TerrainTileMesh::Vertex, x)));
    if (withMaterial) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, at(offsetof(TerrainTileMesh::Vertex, nx)));
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, stride, at(offsetof(TerrainTileMesh::Vertex, r)));
    }
    if (withMap) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, at(offsetof(TerrainTileMesh::Vertex, u)));
    }
    // Indices before wallStart are ground and skirts and are drawn textured. The rest are walls,
    // drawn with texturing off, which is then turned back on for the caller.
    if (withMap) {
        // The walls are not draped.
        auto at16 = [&](size_t i) {
            return usesBuffers ? offset(i * sizeof(unsigned short)) : static_cast<const void*>(indices.data() + i);
        };
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(wallStart), GL_UNSIGNED_SHORT, at16(0));
        glDisable(GL_TEXTURE_2D);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count - wallStart), GL_UNSIGNED_SHORT, at16(wallStart));
        glEnable(GL_TEXTURE_2D);
    } else {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, elements);
    }
    // Every array is disabled, even ones not enabled here, so no pointer into these vectors
    // outlives the draw.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (usesBuffers) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}
