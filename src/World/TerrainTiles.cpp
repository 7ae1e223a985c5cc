#include "World/TerrainTiles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "Elevation/DemSnapshot.h"
#include "World/TerrainTileBuilder.h"
#include "World/Texture.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

// out = a * b for column-major 4 x 4 matrices.
void multiply(const float* a, const float* b, float* out) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
    }
}

}  // namespace

TerrainTiles::~TerrainTiles() { worker.cancel(); }

void TerrainTiles::clear() {
    worker.cancel();
    // No context may be current here: the buffers go at the next draw.
    for (auto& t : tiles) retired.push_back(std::move(t.second.buffer));
    tiles.clear();
    waiting.clear();
    roots.clear();
    drawn.clear();
    source.reset();
}

void TerrainTiles::forgetContext() {
    for (auto& t : tiles) t.second.buffer->forgetContext();
    for (auto& b : retired) b->forgetContext();
    // The ground is built again (reset) before the next draw.
    clear();
    retired.clear();
    prepared = false;
}

void TerrainTiles::reset(std::shared_ptr<TerrainTileSource> src, const Texture* texture) {
    clear();
    if (!src || !src->dem || src->dem->empty() || !src->grid.valid()) return;
    source = std::move(src);
    map = texture;
    // Built here, before the worker may use the snapshot.
    for (const TerrainTileKey& k : source->grid.roots()) roots.push_back(buildTerrainTile(*source, k));
}

void TerrainTiles::upload(TerrainTileMesh&& mesh) {
    if (!source || mesh.generation != source->generation || mesh.vertices.empty()) return;
    if (map) {
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            TerrainTileMesh::Vertex& v = mesh.vertices[i];
            map->getTextureCoordinatesForPoint(GTCoordinates(mesh.geo[2 * i], mesh.geo[2 * i + 1], v.z), v.u, v.v);
        }
    }
    const TerrainTileKey key = mesh.key;
    Entry& e = tiles[key];
    e.buffer = std::make_unique<TerrainTileBuffer>(std::move(mesh), storage, map != nullptr);
    e.lastUsed = frame;
}

void TerrainTiles::prepare(bool softwareRenderer) {
    if (!prepared) {
        storage = softwareRenderer                        ? TerrainTileBuffer::List
                  : TerrainTileBuffer::buffersAvailable() ? TerrainTileBuffer::Buffers
                                                          : TerrainTileBuffer::Arrays;
        prepared = true;
    }
    retired.clear();
    for (TerrainTileMesh& m : roots) upload(std::move(m));
    roots.clear();
    for (TerrainTileMesh& m : worker.takeFinished()) waiting.push_back(std::move(m));
    const size_t n = std::min(waiting.size(), static_cast<size_t>(UPLOADS_PER_FRAME));
    for (size_t i = 0; i < n; ++i) upload(std::move(waiting[i]));
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(n));
}

// What the last frame asked for is on the worker's queue, in its hands or waiting here.
bool TerrainTiles::pending() const { return source && (!waiting.empty() || !worker.idle()); }

void TerrainTiles::draw(float fovY, float pixelError, bool softwareRenderer) {
    if (!source) return;
    ++frame;
    prepare(softwareRenderer);
    float model[16], projection[16], clip[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    multiply(projection, model, clip);
    // Each plane: a * x + b * y + c * z + d >= 0 inside.
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const float sign = (p % 2 == 0) ? 1.0f : -1.0f;
        for (int k = 0; k < 4; ++k) planes[p][k] = clip[k * 4 + 3] + sign * clip[k * 4 + axis];
    }
    const float* t = model + 12;
    for (int a = 0; a < 3; ++a) eye[a] = -(model[a * 4] * t[0] + model[a * 4 + 1] * t[1] + model[a * 4 + 2] * t[2]);
    pixelsPerUnit = static_cast<float>(viewport[3]) / (2.0f * std::tan(fovY * 0.5f * DEG_TO_RAD));
    // Over the budget (tiles on their way counted as drawn), the same choice with a coarser
    // error: the frame rate holds when the DEM is finer than the renderer can draw.
    const double budget = softwareRenderer ? SOFTWARE_TRIANGLE_BUDGET : HARDWARE_TRIANGLE_BUDGET;
    for (threshold = pixelError;; threshold *= 1.25f) {
        nearest.clear();
        wanted.clear();
        projected = 0;
        for (const TerrainTileKey& k : source->grid.roots()) visit(k);
        if (projected <= budget || threshold >= MAX_PIXEL_ERROR) break;
    }
    drawn.clear();
    // Nearest first: the depth test then spares the shading of what they hide.
    std::sort(nearest.begin(), nearest.end(),
              [](const std::pair<float, const TerrainTileBuffer*>& a,
                 const std::pair<float, const TerrainTileBuffer*>& b) { return a.first < b.first; });
    for (const auto& n : nearest) drawn.push_back(n.second);
    triangles = 0;
    for (const TerrainTileBuffer* b : drawn) {
        b->draw(true, map != nullptr);
        triangles += b->triangles();
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const std::pair<float, TerrainTileKey>& a, const std::pair<float, TerrainTileKey>& b) {
                  return a.first > b.first;
              });
    std::vector<TerrainTileKey> keys;
    for (const auto& w : wanted) {
        bool inWaiting = false;
        for (const TerrainTileMesh& m : waiting) inWaiting = inWaiting || m.key == w.second;
        if (!inWaiting) keys.push_back(w.second);
    }
    wanted.clear();
    worker.request(source, std::move(keys));
    evict();
}

void TerrainTiles::drawAgain() const {
    for (const TerrainTileBuffer* b : drawn) b->draw(false, false);
}

void TerrainTiles::visit(const TerrainTileKey& key) {
    auto it = tiles.find(key);
    if (it == tiles.end()) return;
    Entry& e = it->second;
    e.lastUsed = frame;
    const float* box = e.buffer->box();
    // Outside the view when all eight corners lie outside one plane.
    for (const auto& p : planes) {
        bool allOut = true;
        for (int c = 0; c < 8 && allOut; ++c) {
            const float x = box[(c & 1) ? 3 : 0], y = box[(c & 2) ? 4 : 1], z = box[(c & 4) ? 5 : 2];
            allOut = p[0] * x + p[1] * y + p[2] * z + p[3] < 0;
        }
        if (allOut) return;
    }
    float d2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float out = std::max({box[a] - eye[a], 0.0f, eye[a] - box[a + 3]});
        d2 += out * out;
    }
    const float distance = std::max(std::sqrt(d2), 1e-3f);
    const float pixels = e.buffer->error() * pixelsPerUnit / distance;
    if (key.level > 0 && pixels > threshold) {
        const std::vector<TerrainTileKey> children = source->grid.children(key);
        bool ready = true;
        for (const TerrainTileKey& c : children) {
            if (tiles.find(c) == tiles.end()) {
                ready = false;
                wanted.emplace_back(pixels, c);
            }
        }
        if (ready) {
            for (const TerrainTileKey& c : children) visit(c);
            return;
        }
        projected += static_cast<double>(e.buffer->triangles()) * static_cast<double>(children.size());
    } else {
        projected += e.buffer->triangles();
    }
    nearest.emplace_back(distance, e.buffer.get());
}

void TerrainTiles::evict() {
    if (tiles.size() <= MAX_CACHED_TILES) return;
    std::vector<std::pair<unsigned, TerrainTileKey>> old;
    for (const auto& t : tiles) {
        if (t.second.lastUsed != frame && t.first.level != source->grid.topLevel())
            old.emplace_back(t.second.lastUsed, t.first);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : old) {
        if (tiles.size() <= MAX_CACHED_TILES) break;
        tiles.erase(o.second);
    }
}
