#include "World/TerrainTileBuilder.h"

#include <algorithm>
#include <cmath>

#include "Elevation/DemSnapshot.h"
#include "Elevation/Elevation.h"
#include "World/TerrainStyle.h"

namespace {

// The heights of a tile on a lattice that is `sub` times finer than the tile's own step and
// one tile step wider on every side (for the normals of the edge vertices); lattice points
// beyond the area repeat its edge.
class Lattice {
  public:
    Lattice(const TerrainTileSource& src, const TerrainTileGrid::Span& s, int sub) : s(s), sub(sub) {
        width = s.columns * sub + 2 * sub + 1;
        height = s.rows * sub + 2 * sub + 1;
        const int fineStep = s.step / sub;
        std::vector<double> lons(static_cast<size_t>(width));
        for (int f = 0; f < width; ++f) {
            const int column = std::clamp(s.x0 + (f - sub) * fineStep, 0, src.grid.baseColumns());
            lons[static_cast<size_t>(f)] = src.grid.longitudeOf(column);
        }
        heights.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        lats.resize(static_cast<size_t>(height));
        for (int g = 0; g < height; ++g) {
            const int row = std::clamp(s.y0 + (g - sub) * fineStep, 0, src.grid.baseRows());
            const double lat = src.grid.latitudeOf(row);
            lats[static_cast<size_t>(g)] = lat;
            for (int f = 0; f < width; ++f) {
                heights[static_cast<size_t>(f + g * width)] = src.dem->getElevation(lat, lons[static_cast<size_t>(f)]);
            }
        }
        lonsOfLattice = std::move(lons);
    }
    // Height (NODATA kept) at tile vertex (k, j); k and j run from -1 to columns + 1.
    float at(int k, int j) const { return fine((k + 1) * sub, (j + 1) * sub); }
    float fine(int f, int g) const { return heights[static_cast<size_t>(f + g * width)]; }
    double lon(int k) const { return lonsOfLattice[static_cast<size_t>((k + 1) * sub)]; }
    double lat(int j) const { return lats[static_cast<size_t>((j + 1) * sub)]; }

    const TerrainTileGrid::Span s;
    const int sub;
    int width = 0;
    int height = 0;

  private:
    std::vector<float> heights;
    std::vector<double> lats;
    std::vector<double> lonsOfLattice;
};

float altitude(float e) { return e == Elevation::NODATA ? 0.0f : e; }

// Largest difference between the heights halfway between the tile's vertices and the
// tile's surface there (the bilinear blend of its cell).
float deviation(const Lattice& l) {
    if (l.sub == 1) return 0.0f;
    float worst = 0.0f;
    for (int g = l.sub; g <= l.s.rows * l.sub + l.sub; ++g) {
        for (int f = l.sub; f <= l.s.columns * l.sub + l.sub; ++f) {
            if (f % l.sub == 0 && g % l.sub == 0) continue;
            const int f0 = f - f % l.sub, g0 = g - g % l.sub;
            const int f1 = std::min(f0 + l.sub, l.width - 1), g1 = std::min(g0 + l.sub, l.height - 1);
            const float tx = static_cast<float>(f - f0) / l.sub, ty = static_cast<float>(g - g0) / l.sub;
            const float top = altitude(l.fine(f0, g0)) * (1 - tx) + altitude(l.fine(f1, g0)) * tx;
            const float bottom = altitude(l.fine(f0, g1)) * (1 - tx) + altitude(l.fine(f1, g1)) * tx;
            worst = std::max(worst, std::fabs(altitude(l.fine(f, g)) - (top * (1 - ty) + bottom * ty)));
        }
    }
    return worst;
}

struct Point {
    float x, y, z;
};

}  // namespace

TerrainTileMesh buildTerrainTile(const TerrainTileSource& src, const TerrainTileKey& key) {
    TerrainTileMesh mesh;
    mesh.key = key;
    mesh.generation = src.generation;
    const TerrainTileGrid::Span s = src.grid.span(key);
    if (s.columns <= 0 || s.rows <= 0 || !src.dem || !src.projection) return mesh;
    const Lattice lattice(src, s, key.level > 0 ? 2 : 1);
    const int ringW = s.columns + 3;
    // Scene positions of the vertices and of the ring around them.
    std::vector<Point> ring(static_cast<size_t>(ringW * (s.rows + 3)));
    for (int j = -1; j <= s.rows + 1; ++j) {
        for (int k = -1; k <= s.columns + 1; ++k) {
            const float alt = altitude(lattice.at(k, j));
            const GTPoint p = src.projection->project(GTCoordinates(lattice.lat(j), lattice.lon(k), alt));
            ring[static_cast<size_t>((k + 1) + (j + 1) * ringW)] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                                                    alt * src.zScale};
        }
    }
    auto pos = [&](int k, int j) -> const Point& { return ring[static_cast<size_t>((k + 1) + (j + 1) * ringW)]; };
    const int cols = s.columns + 1;
    mesh.vertices.reserve(static_cast<size_t>(cols * (s.rows + 1) + 4 * (TerrainTileGrid::TILE_CELLS + 1)));
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int j = 0; j <= s.rows; ++j) {
        for (int k = 0; k <= s.columns; ++k) {
            const Point& p = pos(k, j);
            const Point &e = pos(k + 1, j), &w = pos(k - 1, j), &n = pos(k, j - 1), &so = pos(k, j + 1);
            const float ex = e.x - w.x, ey = e.y - w.y, ez = e.z - w.z;
            const float nx = n.x - so.x, ny = n.y - so.y, nz = n.z - so.z;
            float normal[3] = {ey * nz - ez * ny, ez * nx - ex * nz, ex * ny - ey * nx};
            const float len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            if (len > 0) {
                for (float& c : normal) c /= len;
            } else {
                normal[0] = normal[1] = 0.0f;
                normal[2] = 1.0f;
            }
            const float e0 = lattice.at(k, j);
            const GTColor c = terrainstyle::colorOfHeight(src.gradient, src.sea, e0);
            mesh.vertices.push_back(
                {p.x, p.y, p.z, normal[0], normal[1], normal[2], c.getRed(), c.getGreen(), c.getBlue(), 0.0f, 0.0f});
            mesh.geo.push_back(lattice.lat(j));
            mesh.geo.push_back(lattice.lon(k));
            const float xyz[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], xyz[a]);
                hi[a] = std::max(hi[a], xyz[a]);
            }
        }
    }
    std::copy(lo, lo + 3, mesh.box);
    std::copy(hi, hi + 3, mesh.box + 3);
    mesh.error = deviation(lattice) * src.zScale;
    auto index = [&](int k, int j) { return static_cast<unsigned short>(k + j * cols); };
    for (int j = 0; j < s.rows; ++j) {
        for (int k = 0; k < s.columns; ++k) {
            const unsigned short a = index(k, j), b = index(k + 1, j), c = index(k, j + 1), d = index(k + 1, j + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
    // Skirts hang from the inner edges to fill any crack against a neighbour drawn at
    // another level. A coarser neighbour's edge runs through some of this edge's vertices,
    // so it never dips below their lowest; a finer one departs from this edge by no more
    // than about twice this tile's error. They stop at the floor of the block, which hides
    // them from below. The outer edges carry the block's walls down to the floor, so that a
    // wall always meets the ground drawn above it.
    const float margin = 2.0f * mesh.error + 2.0f * src.zScale;
    auto skirt = [&](const std::vector<unsigned short>& edge, bool wall, float nx, float ny) {
        float lowest = hi[2];
        for (const unsigned short t : edge) lowest = std::min(lowest, mesh.vertices[t].z);
        const float bottom = wall ? src.floor : std::max(lowest - margin, std::min(lowest, src.floor));
        for (size_t i = 0; i + 1 < edge.size(); ++i) {
            const auto first = static_cast<unsigned short>(mesh.vertices.size());
            for (const bool low : {false, true}) {
                for (const unsigned short t : {edge[i], edge[i + 1]}) {
                    TerrainTileMesh::Vertex v = mesh.vertices[t];
                    if (low) v.z = bottom;
                    if (wall) {
                        v.nx = nx;
                        v.ny = ny;
                        v.nz = 0.0f;
                        v.r = src.wall[0];
                        v.g = src.wall[1];
                        v.b = src.wall[2];
                    }
                    mesh.vertices.push_back(v);
                    mesh.geo.push_back(mesh.geo[2 * size_t(t)]);
                    mesh.geo.push_back(mesh.geo[2 * size_t(t) + 1]);
                }
            }
            const unsigned short t0 = first, t1 = first + 1, b0 = first + 2, b1 = first + 3;
            mesh.indices.insert(mesh.indices.end(), {t0, t1, b0, t1, b1, b0});
        }
    };
    auto edgeOf = [&](int k0, int j0, int dk, int dj, int count) {
        std::vector<unsigned short> e;
        for (int i = 0; i <= count; ++i) e.push_back(index(k0 + dk * i, j0 + dj * i));
        return e;
    };
    const bool outer[4] = {s.y0 == 0, s.x0 + s.columns * s.step >= src.grid.baseColumns(),
                           s.y0 + s.rows * s.step >= src.grid.baseRows(), s.x0 == 0};
    const std::vector<unsigned short> edges[4] = {edgeOf(0, 0, 1, 0, s.columns),                // north, west to east
                                                  edgeOf(s.columns, 0, 0, 1, s.rows),           // east, north to south
                                                  edgeOf(s.columns, s.rows, -1, 0, s.columns),  // south, east to west
                                                  edgeOf(0, s.rows, 0, -1, s.rows)};            // west, south to north
    const float normals[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // Skirts first, then the walls: the map is draped on the ground only.
    for (int e = 0; e < 4; ++e) {
        if (!outer[e]) skirt(edges[e], false, 0, 0);
    }
    mesh.wallStart = mesh.indices.size();
    for (int e = 0; e < 4; ++e) {
        if (outer[e]) skirt(edges[e], true, normals[e][0], normals[e][1]);
    }
    return mesh;
}
