#include "World/GridTerrain.h"

#include <GL/gl.h>

#include <cmath>

#include "Elevation/Elevation.h"
#include "Toolkit/Projection.h"
#include "World/TerrainStyle.h"
#include "World/Texture.h"

namespace {

constexpr float NO_DATA_GROUND[3] = {0.0f, 0.7f, 0.0f};  // ground without DEM data

}  // namespace

GridTerrain::~GridTerrain() {
    if (listSet) glDeleteLists(list, 1);
}

void GridTerrain::clear() {
    grid.clear();
    grid.shrink_to_fit();
    flatGround = false;
    map = nullptr;
    listChanged = true;
}

void GridTerrain::forgetContext() {
    listSet = false;
    listChanged = true;
}

// ---- sampling ------------------------------------------------------------------------------

bool GridTerrain::build(const TerrainSurfaceSettings& settings) {
    clear();
    map = settings.map;
    if (settings.projection) sample(settings);
    return true;
}

void GridTerrain::sample(const TerrainSurfaceSettings& s) {
    const GTRectangle& area = s.area;
    const bool loaded = s.heightsLoaded;
    const int n = loaded ? static_cast<int>(s.meshResolution) : FLAT_MAP_SUBDIVISIONS;
    cells = n;
    flatGround = !loaded;
    if (flatGround) {
        projectedArea = s.projection->getProjectedArea(area);
        if (!map) return;  // one quad drawn straight from the projected area
    }
    grid.assign(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1), TerrainVertex{});
    // The heights come as one grid, row after row from the north: the sampling works out
    // each row's and each column's weights once.
    std::vector<float> heights;
    if (loaded) {
        heights.resize(grid.size());
        Elevation::shared().getElevations(area.y, area.x, area.height / n, area.width / n, n + 1, n + 1,
                                          heights.data());
    }
    for (int i = 0; i <= n; ++i) {
        const double lon = area.x + (area.width / n) * i;
        for (int j = 0; j <= n; ++j) {
            const double lat = area.y - (area.height / n) * j;
            TerrainVertex& v = grid[static_cast<size_t>(j + i * (n + 1))];
            float alt = 0.0f;
            if (loaded) {
                const float e = heights[static_cast<size_t>(i + j * (n + 1))];
                const GTColor c = terrainstyle::colorOfHeight(s.gradient, s.sea, e);
                if (e != Elevation::NODATA) alt = e;
                v.r = c.getRed();
                v.g = c.getGreen();
                v.b = c.getBlue();
            }
            if (map) map->getTextureCoordinatesForPoint(GTCoordinates(lat, lon, alt), v.u, v.v);
            const GTPoint p = s.projection->project(GTCoordinates(lat, lon, alt));
            v.x = static_cast<float>(p.x);
            v.y = static_cast<float>(p.y);
            v.z = alt * s.verticalScale;
        }
    }
    if (loaded) computeNormals();
}

void GridTerrain::computeNormals() {
    const int n = cells;
    auto vertexAt = [&](int i, int j) -> TerrainVertex& { return grid[static_cast<size_t>(j + i * (n + 1))]; };
    for (TerrainVertex& v : grid) v.nx = v.ny = v.nz = 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            TerrainVertex& A = vertexAt(i, j);
            TerrainVertex& B = vertexAt(i + 1, j);
            TerrainVertex& C = vertexAt(i, j + 1);
            TerrainVertex& D = vertexAt(i + 1, j + 1);
            const float ab[3] = {B.x - A.x, B.y - A.y, B.z - A.z};
            const float ad[3] = {D.x - A.x, D.y - A.y, D.z - A.z};
            const float ac[3] = {C.x - A.x, C.y - A.y, C.z - A.z};
            // Unit normal of triangle A, B, D.
            float n1[3] = {ab[1] * ad[2] - ab[2] * ad[1], ab[2] * ad[0] - ab[0] * ad[2], ab[0] * ad[1] - ab[1] * ad[0]};
            const float len = std::sqrt(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]);
            if (len > 0) {
                for (float& c : n1) c /= len;
            }
            // Area-weighted normal of triangle A, C, D (twice its area long).
            const float n2[3] = {ad[1] * ac[2] - ad[2] * ac[1], ad[2] * ac[0] - ad[0] * ac[2],
                                 ad[0] * ac[1] - ad[1] * ac[0]};
            for (TerrainVertex* v : {&A, &B, &D}) {
                v->nx += n1[0];
                v->ny += n1[1];
                v->nz += n1[2];
            }
            for (TerrainVertex* v : {&A, &C, &D}) {
                v->nx += n2[0];
                v->ny += n2[1];
                v->nz += n2[2];
            }
        }
    }
    // Both triangles face down in this winding: negate so that normals point up.
    for (TerrainVertex& v : grid) {
        const float len = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
        if (len > 0) {
            v.nx = -v.nx / len;
            v.ny = -v.ny / len;
            v.nz = -v.nz / len;
        } else {
            v.nx = 0.0f;
            v.ny = 0.0f;
            v.nz = 1.0f;
        }
    }
}

// ---- display list --------------------------------------------------------------------------

void GridTerrain::compileIfChanged() {
    if (!listChanged) return;
    listChanged = false;
    if (grid.empty() && !flatGround) {
        // Nothing to show: the list of the previous ground goes.
        if (listSet) glDeleteLists(list, 1);
        listSet = false;
        return;
    }
    if (!listSet) {
        list = glGenLists(1);
        listSet = list != 0;
        if (!listSet) return;
    }
    glNewList(list, GL_COMPILE);
    if (flatGround)
        compileFlatGround();
    else
        compileMesh();
    glEndList();
    // The grid lives only until it is compiled.
    grid.clear();
    grid.shrink_to_fit();
}

void GridTerrain::sendVertex(const TerrainVertex& v, bool withMaterial) const {
    if (withMaterial) {
        glColor3f(v.r, v.g, v.b);  // ambient and diffuse of both faces (colour material)
        glNormal3f(v.nx, v.ny, v.nz);
    }
    if (map) glTexCoord2f(v.u, v.v);
    glVertex3f(v.x, v.y, v.z);
}

// The grid as one triangle strip per row of cells, from north to south.
void GridTerrain::sendMeshStrips(bool withMaterial) const {
    const int n = cells;
    for (int i = 0; i < n; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= n; ++j) {
            sendVertex(at(i + 1, j), withMaterial);
            sendVertex(at(i, j), withMaterial);
        }
        glEnd();
    }
}

void GridTerrain::compileMesh() const {
    terrainstyle::beginGroundMaterial(map);
    sendMeshStrips(true);
    terrainstyle::endGroundMaterial(map);
    compileWalls();
}

// The four walls hang from the grid's edges down to the floor, in brown.
void GridTerrain::compileWalls() const {
    const int n = cells;
    terrainstyle::beginWallMaterial();
    auto wall = [&](int i0, int j0, int di, int dj, float nx, float ny) {
        glBegin(GL_TRIANGLE_STRIP);
        glNormal3f(nx, ny, 0);
        for (int k = 0; k <= n; ++k) {
            const TerrainVertex& v = at(i0 + di * k, j0 + dj * k);
            glVertex3f(v.x, v.y, v.z);
            glVertex3f(v.x, v.y, terrainstyle::WALL_BOTTOM);
        }
        glEnd();
    };
    wall(0, 0, 0, 1, -1, 0);  // west, north to south
    wall(0, n, 1, 0, 0, -1);  // south, west to east
    wall(n, n, 0, -1, 1, 0);  // east, south to north
    wall(n, 0, -1, 0, 0, 1);  // north, east to west
    auto corner = [&](int i, int j) { return GTPoint(at(i, j).x, at(i, j).y, 0); };
    terrainstyle::drawFloor(corner(n, n), corner(0, n), corner(n, 0), corner(0, 0));
}

void GridTerrain::compileFlatGround() const {
    glDisable(GL_LIGHTING);
    glColor3fv(NO_DATA_GROUND);
    const GTRectangle& r = projectedArea;
    const double left = r.x, right = r.x + r.width, top = r.y, bottom = r.y - r.height;
    if (map && !grid.empty()) {
        glEnable(GL_TEXTURE_2D);
        map->bindToGLContext();
        sendMeshStrips(false);
        glDisable(GL_TEXTURE_2D);
    } else {
        glBegin(GL_QUADS);
        glVertex3d(left, top, 0);
        glVertex3d(left, bottom, 0);
        glVertex3d(right, bottom, 0);
        glVertex3d(right, top, 0);
        glEnd();
    }
    // The same ground facing down, so that it shows from below too.
    glBegin(GL_QUADS);
    glVertex3d(right, top, 0);
    glVertex3d(right, bottom, 0);
    glVertex3d(left, bottom, 0);
    glVertex3d(left, top, 0);
    glEnd();
    glEnable(GL_LIGHTING);
}

// ---- drawing -------------------------------------------------------------------------------

void GridTerrain::draw(const TerrainFrame& frame) {
    (void)frame;
    compileIfChanged();
    if (listSet) glCallList(list);
}

void GridTerrain::drawForSelection() {
    compileIfChanged();
    if (listSet) glCallList(list);
}
