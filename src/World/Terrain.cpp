#include "World/Terrain.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Elevation/DemSnapshot.h"
#include "Elevation/Elevation.h"
#include "SVClasses/Log.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/Projection.h"
#include "World/TerrainTiles.h"
#include "World/Texture.h"
#include "World/World3D.h"

namespace {

constexpr float SHININESS = 50.0f;
constexpr float WALL_COLOR[4] = {0.5f, 0.2f, 0.12f, 1.0f};  // brown sides of the block
constexpr float NO_DATA_GROUND[3] = {0.0f, 0.7f, 0.0f};     // ground without DEM data
constexpr int FLAT_MAP_SUBDIVISIONS = 10;                   // grid carrying a map without DEM

}  // namespace

Terrain::Terrain(const GTColorGradient& g, const GTColor& sea, World3D* scene, GTProperties& settings)
    : WorldObject(scene), GTSettings(settings), gradient(g), seaColor(sea), tiles(std::make_unique<TerrainTiles>()) {
    area.reset();
    registerSettings();
    GTSettings::loadSettings();
    keepUsableMeshResolution(DEFAULT_MESH_RESOLUTION);
    setNeedsDisplay();
    nbSubdivX = nbSubdivY = static_cast<int>(meshRes);
    Elevation::shared().addObserver(this, GTObservable::PRIORITY_NORMAL);
}

Terrain::~Terrain() {
    // The catalogue lives for the whole run; it must not call a destroyed terrain.
    Elevation::shared().removeObserver(this);
    if (listSet) glDeleteLists(listNum, 1);
}

void Terrain::registerSettings() {
    addSetting("PolygonOffsetEnable", &poEnableSetting);
    addSetting("PolygonOffsetFactorSW", &poFactorSWSetting);
    addSetting("PolygonOffsetUnitsSW", &poUnitsSWSetting);
    addSetting("PolygonOffsetFactor", &poFactorSetting);
    addSetting("PolygonOffsetUnits", &poUnitsSetting);
    addSetting("MeshResolution", &meshResSetting);
    addSetting("TerrainDetail", &detailSetting);
}

void Terrain::loadSettings() {
    const unsigned previous = meshRes;
    const Detail previousDetail = getDetail();
    detail = Grid;  // what a settings file without the key means
    GTSettings::loadSettings();
    keepUsableMeshResolution(previous);
    if (getDetail() != previousDetail) rebuild();
    setNeedsDisplay();
}

void Terrain::keepUsableMeshResolution(unsigned previous) {
    // A stored resolution of 0 would leave the grid without cells; a huge one would ask for
    // more memory than any machine has.
    if (meshRes != 0 && meshRes <= MAX_MESH_RESOLUTION) return;
    if (meshRes != 0) {
        const std::string message =
            "MeshResolution " + std::to_string(meshRes) + " is too large; kept " + std::to_string(previous);
        warning(message.c_str());
    }
    meshRes = previous;
}

// ---- setters -------------------------------------------------------------------------------

void Terrain::setArea(const GTRectangle& a) {
    area = a;
    rebuild();
}

void Terrain::setColorGradient(const GTColorGradient& g) {
    gradient = g;
    rebuild();
}

void Terrain::setSeaColor(const GTColor& c) {
    seaColor = c;
    rebuild();
}

void Terrain::setMap(const Texture* texture) {
    map = texture;
    rebuild();
    setNeedsDisplay();
}

void Terrain::setMeshResolution(unsigned n) {
    if (n == 0 || n > MAX_MESH_RESOLUTION) return;
    meshRes = n;
    rebuild();
    setNeedsDisplay();
    notifyObservers("");
}

void Terrain::setDetail(Detail d) {
    if (d == getDetail()) return;
    detail = d;
    rebuild();
    setNeedsDisplay();
    notifyObservers("");
}

bool Terrain::fullDetailShown() const { return getDetail() == Full && areaLoaded && !tiles->empty(); }

bool Terrain::tilesPending() const { return fullDetailShown() && tiles->pending(); }

void Terrain::waitForTiles() { tiles->waitForWorker(); }

int Terrain::getTrianglesDrawn() const { return fullDetailShown() ? tiles->trianglesDrawn() : 0; }

void Terrain::resetTiles() {
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    if (!proj) {
        tiles->clear();
        return;
    }
    auto source = std::make_shared<TerrainTileSource>();
    source->dem = std::make_shared<DemSnapshot>(Elevation::shared(), area);
    source->projection = proj->clone();
    source->grid = TerrainTileGrid(area, source->dem->getGridX(), source->dem->getGridY());
    source->gradient = gradient;
    source->sea = seaColor;
    source->zScale = verticalScale();
    source->floor = WALL_BOTTOM;
    std::copy(WALL_COLOR, WALL_COLOR + 3, source->wall);
    source->generation = ++tileGeneration;
    tiles->reset(source, map);
}

void Terrain::setPolygonOffsetParams(bool enable, float factor, float units, float factorSW, float unitsSW) {
    poEnable = enable;
    poFactor = factor;
    poUnits = units;
    poFactorSW = factorSW;
    poUnitsSW = unitsSW;
    setNeedsDisplay();
    notifyObservers("");
}

void Terrain::getPolygonOffsetParams(bool* enable, float* factor, float* units, float* factorSW, float* unitsSW) const {
    if (enable) *enable = poEnable;
    if (factor) *factor = poFactor;
    if (units) *units = poUnits;
    if (factorSW) *factorSW = poFactorSW;
    if (unitsSW) *unitsSW = poUnitsSW;
}

void Terrain::update(GTObservable* source, const char* change) {
    (void)source;
    (void)change;
    rebuild(true);
    setNeedsDisplay();
}

void Terrain::projectionChanged(const GTProjection& projection) {
    (void)projection;
    rebuild();
}

void Terrain::zScaleChanged(float oldScale, float newScale) {
    (void)oldScale;
    (void)newScale;
    rebuild();
}

void Terrain::rebuildGLObject() {
    // The list and buffer numbers belonged to the previous context: make new ones.
    listSet = false;
    tiles->forgetContext();
    rebuild();
}

GTCube Terrain::getBoundingBox() const { return GTCube(); }

float Terrain::verticalScale() const { return world ? world->getVerticalScale() : 1.0f; }

float Terrain::getGroundZValue(const GTCoordinates& position) const {
    if (!areaLoaded) return 0.0f;
    float e = Elevation::shared().getElevation(position.lat, position.lon);
    if (e == Elevation::NODATA) e = 0.0f;
    return e * verticalScale();
}

// ---- sampling ------------------------------------------------------------------------------

void Terrain::rebuild(bool reload) {
    vertices.clear();
    listDirty = true;
    flatGround = false;
    if (!(area.width != 0 && area.height != 0) || std::isnan(area.x) || std::isnan(area.y) || std::isnan(area.width) ||
        std::isnan(area.height)) {
        return;  // an empty list is compiled; areaLoaded keeps its value
    }
    if (reload || !loadedAreaValid || area != loadedArea) {
        try {
            areaLoaded = Elevation::shared().loadArea(area);
        } catch (const Exception& e) {
            // An unreadable DEM file: show the ground without relief rather than fail.
            warning(__FILE__, __LINE__, e.what().c_str());
            areaLoaded = false;
        }
        loadedArea = area;
        loadedAreaValid = true;
    }
    if (getDetail() == Full && areaLoaded) {
        resetTiles();
        if (!tiles->empty()) return;  // the list holds the walls only
    }
    tiles->clear();
    buildGrid();
}

void Terrain::buildGrid() {
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    if (!proj) {
        vertices.clear();
        return;
    }
    const float scale = verticalScale();
    int n = areaLoaded ? static_cast<int>(meshRes) : FLAT_MAP_SUBDIVISIONS;
    flatGround = !areaLoaded;
    if (flatGround && !map) {
        nbSubdivX = nbSubdivY = FLAT_MAP_SUBDIVISIONS;
        return;  // one quad drawn straight from the projected area
    }
    nbSubdivX = nbSubdivY = n;
    vertices.assign(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1), vertex{});
    // The heights come as one grid, row after row from the north: the sampling works out
    // each row's and each column's weights once.
    std::vector<float> heights;
    if (areaLoaded) {
        heights.resize(vertices.size());
        Elevation::shared().getElevations(area.y, area.x, area.height / n, area.width / n, n + 1, n + 1,
                                          heights.data());
    }
    for (int i = 0; i <= n; ++i) {
        double lon = area.x + (area.width / n) * i;
        for (int j = 0; j <= n; ++j) {
            double lat = area.y - (area.height / n) * j;
            vertex& v = vertices[static_cast<size_t>(j + i * (n + 1))];
            float alt = 0.0f;
            if (areaLoaded) {
                float e = heights[static_cast<size_t>(i + j * (n + 1))];
                GTColor c = seaColor;
                if (e != Elevation::NODATA) {
                    c = gradient.getColor(e);
                    alt = e;
                }
                v.r = c.getRed();
                v.g = c.getGreen();
                v.b = c.getBlue();
            }
            if (map) map->getTextureCoordinatesForPoint(GTCoordinates(lat, lon, alt), v.u, v.v);
            GTPoint p = proj->project(GTCoordinates(lat, lon, alt));
            v.x = static_cast<float>(p.x);
            v.y = static_cast<float>(p.y);
            v.z = alt * scale;
        }
    }
    if (areaLoaded) computeNormals();
}

void Terrain::computeNormals() {
    const int n = nbSubdivX;
    auto at = [&](int i, int j) -> vertex& { return vertices[static_cast<size_t>(j + i * (n + 1))]; };
    for (vertex& v : vertices) v.nx = v.ny = v.nz = 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            vertex& A = at(i, j);
            vertex& B = at(i + 1, j);
            vertex& C = at(i, j + 1);
            vertex& D = at(i + 1, j + 1);
            const float ab[3] = {B.x - A.x, B.y - A.y, B.z - A.z};
            const float ad[3] = {D.x - A.x, D.y - A.y, D.z - A.z};
            const float ac[3] = {C.x - A.x, C.y - A.y, C.z - A.z};
            // Unit normal of triangle A, B, D.
            float n1[3] = {ab[1] * ad[2] - ab[2] * ad[1], ab[2] * ad[0] - ab[0] * ad[2], ab[0] * ad[1] - ab[1] * ad[0]};
            float len = std::sqrt(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]);
            if (len > 0) {
                for (float& c : n1) c /= len;
            }
            // Area-weighted normal of triangle A, C, D (twice its area long).
            const float n2[3] = {ad[1] * ac[2] - ad[2] * ac[1], ad[2] * ac[0] - ad[0] * ac[2],
                                 ad[0] * ac[1] - ad[1] * ac[0]};
            for (vertex* v : {&A, &B, &D}) {
                v->nx += n1[0];
                v->ny += n1[1];
                v->nz += n1[2];
            }
            for (vertex* v : {&A, &C, &D}) {
                v->nx += n2[0];
                v->ny += n2[1];
                v->nz += n2[2];
            }
        }
    }
    // Both triangles face down in this winding: negate so that normals point up.
    for (vertex& v : vertices) {
        float len = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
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

void Terrain::sendVertex(const vertex& v, bool withMaterial) const {
    if (withMaterial) {
        glColor3f(v.r, v.g, v.b);  // ambient and diffuse of both faces (colour material)
        glNormal3f(v.nx, v.ny, v.nz);
    }
    if (map) glTexCoord2f(v.u, v.v);
    glVertex3f(v.x, v.y, v.z);
}

// The grid as one triangle strip per row of cells, from north to south.
void Terrain::sendMeshStrips(bool withMaterial) const {
    const int n = nbSubdivX;
    for (int i = 0; i < n; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= n; ++j) {
            sendVertex(vertices[static_cast<size_t>(j + (i + 1) * (n + 1))], withMaterial);
            sendVertex(vertices[static_cast<size_t>(j + i * (n + 1))], withMaterial);
        }
        glEnd();
    }
}

void Terrain::compileList() const {
    if (!listSet) {
        listNum = glGenLists(1);
        listSet = listNum != 0;
        if (!listSet) return;
    }
    glNewList(listNum, GL_COMPILE);
    if (fullDetailShown()) {
        // The tiles on the edges carry the walls.
        const GTRectangle r = world->getProjection()->getProjectedArea(area);
        const GTPoint se(r.x + r.width, r.y - r.height, 0), sw(r.x, r.y - r.height, 0), ne(r.x + r.width, r.y, 0),
            nw(r.x, r.y, 0);
        compileFloor(se, sw, ne, nw);
    } else if (!vertices.empty() || flatGround) {
        if (flatGround)
            compileFlatGround();
        else
            compileMesh();
    }
    glEndList();
    // The grid lives only until it is compiled.
    vertices.clear();
    vertices.shrink_to_fit();
    listDirty = false;
}

void Terrain::beginGroundMaterial() const {
    if (map) {
        glEnable(GL_TEXTURE_2D);
        // Binds it with its combination mode.
        map->bindToGLContext();
    }
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
    // Each vertex's colour is its ambient and diffuse material on both faces.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void Terrain::endGroundMaterial() const {
    glDisable(GL_COLOR_MATERIAL);
    if (map) glDisable(GL_TEXTURE_2D);
}

template <typename Edge>
void Terrain::compileWalls(const Edge& west, const Edge& south, const Edge& east, const Edge& north) const {
    // Walls and floor of the block, in brown.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, WALL_COLOR);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
    auto wall = [](const Edge& edge, float nx, float ny) {
        glBegin(GL_TRIANGLE_STRIP);
        glNormal3f(nx, ny, 0);
        for (const auto& v : edge) {
            glVertex3f(v.x, v.y, v.z);
            glVertex3f(v.x, v.y, WALL_BOTTOM);
        }
        glEnd();
    };
    wall(west, -1, 0);
    wall(south, 0, -1);
    wall(east, 1, 0);
    wall(north, 0, 1);
    compileFloor(south.back(), south.front(), north.front(), north.back());
}

template <typename Corner>
void Terrain::compileFloor(const Corner& se, const Corner& sw, const Corner& ne, const Corner& nw) const {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, WALL_COLOR);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
    glBegin(GL_TRIANGLE_STRIP);  // floor, facing down
    glNormal3f(0, 0, -1);
    for (const Corner* v : {&se, &sw, &ne, &nw}) glVertex3f(float(v->x), float(v->y), WALL_BOTTOM);
    glEnd();
    glEnable(GL_LIGHTING);
}

void Terrain::compileMesh() const {
    const int n = nbSubdivX;
    auto at = [&](int i, int j) -> const vertex& { return vertices[static_cast<size_t>(j + i * (n + 1))]; };
    beginGroundMaterial();
    sendMeshStrips(true);
    endGroundMaterial();
    std::vector<vertex> west, south, east, north;
    for (int j = 0; j <= n; ++j) west.push_back(at(0, j));
    for (int i = 0; i <= n; ++i) south.push_back(at(i, n));
    for (int j = n; j >= 0; --j) east.push_back(at(n, j));
    for (int i = n; i >= 0; --i) north.push_back(at(i, 0));
    compileWalls(west, south, east, north);
}

void Terrain::compileFlatGround() const {
    glDisable(GL_LIGHTING);
    glColor3fv(NO_DATA_GROUND);
    const GTProjection* proj = world ? world->getProjection() : nullptr;
    if (!proj) {
        glEnable(GL_LIGHTING);
        return;
    }
    GTRectangle r = proj->getProjectedArea(area);
    const double left = r.x, right = r.x + r.width, top = r.y, bottom = r.y - r.height;
    if (map && !vertices.empty()) {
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

void Terrain::render() const {
    if (listDirty) compileList();
    if (!listSet) return;
    if (poEnable) {
        if (world && world->isSWRenderingUsed())
            glPolygonOffset(poFactorSW, poUnitsSW);
        else
            glPolygonOffset(poFactor, poUnits);
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
    if (fullDetailShown()) {
        beginGroundMaterial();
        tiles->draw(world ? world->getFieldOfView() : 45.0f, FULL_DETAIL_PIXEL_ERROR,
                    world && world->isSWRenderingUsed());
        endGroundMaterial();
        // Finer tiles on their way: draw again when they may be there.
        if (tiles->pending()) setNeedsDisplay();
    }
    glCallList(listNum);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Terrain::select() const {
    if (listDirty) compileList();
    if (fullDetailShown()) tiles->drawAgain();
    if (listSet) glCallList(listNum);
}
