#include "World/Terrain.h"

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "Elevation/Elevation.h"
#include "SVClasses/Log.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "World/GridTerrain.h"
#include "World/TileTerrain.h"
#include "World/World3D.h"

Terrain::Terrain(const GTColorGradient& g, const GTColor& sea, World3D* scene, GTProperties& settings)
    : WorldObject(scene), GTSettings(settings), gradient(g), seaColor(sea), grid(std::make_unique<GridTerrain>()),
      tiles(std::make_unique<TileTerrain>()), shown(grid.get()) {
    area.reset();
    registerSettings();
    GTSettings::loadSettings();
    keepUsableMeshResolution(DEFAULT_MESH_RESOLUTION);
    setNeedsDisplay();
    Elevation::shared().addObserver(this, GTObservable::PRIORITY_NORMAL);
}

Terrain::~Terrain() {
    // The catalogue lives for the whole run; it must not call a destroyed terrain.
    Elevation::shared().removeObserver(this);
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
    if (getDetail() != previousDetail || meshRes != previous) markStale();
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
    // At once: the track, route and graph read the heights of the block straight from the
    // catalogue.
    loadHeights();
    markStale();
}

void Terrain::setColorGradient(const GTColorGradient& g) {
    gradient = g;
    markStale();
}

void Terrain::setSeaColor(const GTColor& c) {
    seaColor = c;
    markStale();
}

void Terrain::setMap(const Texture* texture) {
    map = texture;
    markStale();
}

void Terrain::setMeshResolution(unsigned n) {
    if (n == 0 || n > MAX_MESH_RESOLUTION) return;
    meshRes = n;
    markStale();
    notifyObservers("");
}

void Terrain::setDetail(Detail d) {
    if (d == getDetail()) return;
    detail = d;
    markStale();
    notifyObservers("");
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
    markStale(true);
    loadHeights();  // at once, as for a new area
}

void Terrain::projectionChanged(const GTProjection& projection) {
    (void)projection;
    markStale();
}

void Terrain::zScaleChanged(float oldScale, float newScale) {
    (void)oldScale;
    (void)newScale;
    markStale();
}

void Terrain::rebuildGLObject() {
    // The list and buffer numbers belonged to the previous context: make new ones.
    grid->forgetContext();
    tiles->forgetContext();
    markStale();
}

GTCube Terrain::getBoundingBox() const { return GTCube(); }

float Terrain::verticalScale() const { return world ? world->getVerticalScale() : 1.0f; }

// ---- readers -------------------------------------------------------------------------------

float Terrain::getGroundZValue(const GTCoordinates& position) const {
    loadHeights();
    if (!areaLoaded) return 0.0f;
    float e = Elevation::shared().getElevation(position.lat, position.lon);
    if (e == Elevation::NODATA) e = 0.0f;
    return e * verticalScale();
}

bool Terrain::isAreaLoaded() const {
    loadHeights();
    return areaLoaded;
}

int Terrain::getSubdivisionsX() const {
    applyChanges();
    return grid->subdivisions();
}

const std::vector<Terrain::vertex>& Terrain::getVertices() const {
    applyChanges();
    return grid->vertices();
}

bool Terrain::tilesPending() const {
    applyChanges();
    return shown->pending();
}

void Terrain::waitForTiles() { tiles->waitUntilBuilt(); }

int Terrain::getTrianglesDrawn() const { return shown->trianglesDrawn(); }

// ---- rebuilding ----------------------------------------------------------------------------

void Terrain::markStale(bool reloadArea) {
    stale = true;
    if (reloadArea) loadedAreaValid = false;
    setNeedsDisplay();
}

bool Terrain::areaUsable() const {
    return area.width != 0 && area.height != 0 && !std::isnan(area.x) && !std::isnan(area.y) &&
           !std::isnan(area.width) && !std::isnan(area.height);
}

void Terrain::loadHeights() const {
    // Without a usable area, areaLoaded keeps its value.
    if (!areaUsable() || (loadedAreaValid && area == loadedArea)) return;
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

void Terrain::applyChanges() const {
    if (!stale) return;
    stale = false;
    ++rebuilds;
    shown = grid.get();
    if (!areaUsable()) {
        grid->clear();
        tiles->clear();
        return;
    }
    loadHeights();
    TerrainSurfaceSettings s;
    s.area = area;
    s.heightsLoaded = areaLoaded;
    s.projection = world ? world->getProjection() : nullptr;
    s.verticalScale = verticalScale();
    s.gradient = gradient;
    s.sea = seaColor;
    s.map = map;
    s.meshResolution = meshRes;
    // The tiles where they can show the ground, the grid everywhere else.
    if (getDetail() == Full && tiles->build(s)) {
        grid->clear();
        shown = tiles.get();
        return;
    }
    tiles->clear();
    grid->build(s);
}

// ---- drawing -------------------------------------------------------------------------------

void Terrain::render() const {
    applyChanges();
    if (poEnable) {
        if (world && world->isSWRenderingUsed())
            glPolygonOffset(poFactorSW, poUnitsSW);
        else
            glPolygonOffset(poFactor, poUnits);
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
    TerrainFrame frame;
    if (world) {
        frame.fieldOfView = world->getFieldOfView();
        frame.softwareRenderer = world->isSWRenderingUsed();
    }
    // The surface not shown holds nothing: its draw only deletes what it drew before.
    grid->draw(frame);
    tiles->draw(frame);
    // Finer tiles on their way: draw again when they may be there.
    if (shown->pending()) setNeedsDisplay();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Terrain::select() const {
    applyChanges();
    shown->drawForSelection();
}
