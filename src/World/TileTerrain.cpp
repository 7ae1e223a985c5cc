#include "World/TileTerrain.h"

#include "Elevation/DemSnapshot.h"
#include "Elevation/Elevation.h"
#include "Toolkit/Projection.h"
#include "World/TerrainStyle.h"
#include "World/TerrainTiles.h"

TileTerrain::TileTerrain() : tiles(std::make_unique<TerrainTiles>()) {}

TileTerrain::~TileTerrain() = default;

bool TileTerrain::build(const TerrainSurfaceSettings& s) {
    if (!s.heightsLoaded || !s.projection) {
        clear();
        return false;
    }
    auto source = std::make_shared<TerrainTileSource>();
    source->dem = std::make_shared<DemSnapshot>(Elevation::shared(), s.area);
    source->projection = s.projection->clone();
    source->grid = TerrainTileGrid(s.area, source->dem->getGridX(), source->dem->getGridY());
    source->gradient = s.gradient;
    source->sea = s.sea;
    source->zScale = s.verticalScale;
    source->generation = ++generation;
    map = s.map;
    tiles->reset(source, map);
    const GTRectangle r = s.projection->getProjectedArea(s.area);
    floor[0] = GTPoint(r.x + r.width, r.y - r.height, 0);
    floor[1] = GTPoint(r.x, r.y - r.height, 0);
    floor[2] = GTPoint(r.x + r.width, r.y, 0);
    floor[3] = GTPoint(r.x, r.y, 0);
    return !tiles->empty();
}

void TileTerrain::clear() {
    tiles->clear();
    map = nullptr;
}

void TileTerrain::forgetContext() { tiles->forgetContext(); }

bool TileTerrain::pending() const { return tiles->pending(); }

int TileTerrain::trianglesDrawn() const { return tiles->empty() ? 0 : tiles->trianglesDrawn(); }

void TileTerrain::waitUntilBuilt() { tiles->waitForWorker(); }

void TileTerrain::draw(const TerrainFrame& frame) {
    if (tiles->empty()) {
        tiles->releaseDropped();
        return;
    }
    terrainstyle::beginGroundMaterial(map);
    tiles->draw(frame.fieldOfView, PIXEL_ERROR, frame.softwareRenderer);
    terrainstyle::endGroundMaterial(map);
    terrainstyle::drawFloor(floor[0], floor[1], floor[2], floor[3]);
}

void TileTerrain::drawForSelection() {
    if (tiles->empty()) return;
    tiles->drawAgain();
    terrainstyle::drawFloor(floor[0], floor[1], floor[2], floor[3]);
}
