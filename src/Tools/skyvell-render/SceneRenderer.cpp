#include "SceneRenderer.h"

#include "World/OffscreenGLContext.h"

#include "Analysis/XCScore.h"
#include "Document/DocumentFile.h"
#include "Document/SVDocument.h"
#include "SVClasses/GDALUtils.h"
#include "SVClasses/Map.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/RouteRender.h"
#include "World/Terrain.h"
#include "World/TrackRender.h"
#include "World/World3D.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// The fitted view leaves this much room around the flight.
constexpr double FIT_MARGIN = 0.15;
constexpr int MAX_REFINE_ROUNDS = 64;
// The scored route: yellow legs and a green closing gap, as scoring sites draw them.

}  // namespace

SceneRenderer::SceneRenderer(const RenderOptions& options, OffscreenGLContext& context)
    : options(options), context(context) {
    SVViewManager& vm = Skyvell::handle().getViewManager();
    World3D* world = vm.getWorld3D();
    world->setSWRenderingUsed(context.isSoftware());
    world->initOpenGL();
    world->setDisplaySize(static_cast<float>(context.width()), static_cast<float>(context.height()));
    if (!std::isnan(options.verticalScale)) vm.setAltitudeZoomFactor(options.verticalScale);
    if (!options.terrainDetail.empty() && vm.getTerrain())
        vm.getTerrain()->setDetail(options.terrainDetail == "full" ? Terrain::Full : Terrain::Grid);
    // New track renderers copy the template, so it is set before any document opens.
    TrackRender& tracks = vm.getAllTracksAttributes();
    if (options.vario) tracks.setUseVarioGradient(true);
    tracks.setSelectedWidth(options.lineWidth);
    tracks.setNotSelectedWidth(options.lineWidth);
}

SceneRenderer::~SceneRenderer() {
    World3D* world = Skyvell::handle().getViewManager().getWorld3D();
    for (const auto& r : routes) world->remove(r.get());
    routes.clear();
    // Documents take their renderers out of the scene as they go, before the map.
    documents.clear();
    Skyvell::handle().getViewManager().setMap(nullptr, true, false);
}

void SceneRenderer::openDocuments() {
    for (const std::string& path : options.files) {
        documents.push_back(openDocumentFile(path));
        documents.back()->loadingFinished();
    }
}

std::shared_ptr<Map> SceneRenderer::findMap() const {
    MapManager& maps = Skyvell::handle().getMaps();
    if (options.map == "auto") {
        // The first map of the library whose image holds the centre of the flight.
        const GTRectangle box = Skyvell::handle().getViewManager().getBoundingBox();
        for (int i = 0; i < maps.getCount(); ++i) {
            std::shared_ptr<Map> m = maps.getMap(i);
            GDALDataset* ds = m ? m->getDataset() : nullptr;
            if (!ds) continue;
            double x = box.x + box.width / 2;
            double y = box.y - box.height / 2;
            try {
                latLon2Image(ds, x, y);
            } catch (const std::exception&) {
                continue;  // no geotransform
            }
            if (x >= 0 && y >= 0 && x < ds->GetRasterXSize() && y < ds->GetRasterYSize()) return m;
        }
        throw Exception("No map of " + maps.getDir() + " covers the flight");
    }
    // A side file's name, or the image's name or path.
    for (const std::string& name : {options.map, options.map + ".vrt"}) {
        if (std::shared_ptr<Map> m = maps.getMap(name)) return m;
    }
    const std::string base = std::filesystem::path(options.map).filename().string() + ".vrt";
    for (int i = 0; i < maps.getCount(); ++i) {
        std::shared_ptr<Map> m = maps.getMap(i);
        if (m && std::filesystem::path(m->getFileName()).filename().string() == base) return m;
    }
    throw Exception("Map not found in " + maps.getDir() + ": " + options.map);
}

void SceneRenderer::addRoutes() {
    XCRules rules;
    if (options.xcRules.empty() || !XCRules::byName(options.xcRules, rules)) return;
    World3D* world = Skyvell::handle().getViewManager().getWorld3D();
    for (const auto& doc : documents) {
        for (unsigned t = 0; t < doc->getTrackNumber(); ++t) {
            const Track& track = *doc->getTrack(t);
            const XCScore score = scoreCrossCountry(track, rules);
            const XCClaim* claim = score.best();
            if (!claim) continue;
            auto at = [&](std::size_t i) { return track[i]->getPosition(); };
            auto route = std::make_unique<RouteRender>(RouteRender::CLAIM_LEG_COLOR, RouteRender::CLAIM_CLOSING_COLOR,
                                                       options.lineWidth);
            std::vector<GTCoordinates> corners;
            for (std::size_t i : claim->corners()) corners.push_back(at(i));
            route->setRoute(corners, claim->isClosed());
            if (claim->isClosed()) route->setClosing(at(claim->start), at(claim->finish));
            route->setWorld(world);
            world->add(route.get());
            routes.push_back(std::move(route));
        }
    }
}

void SceneRenderer::applyMap() {
    if (options.map.empty()) return;
    Skyvell::handle().getViewManager().setMap(findMap(), !options.mapDecal, false);
}

void SceneRenderer::placeCamera() {
    SVViewManager& vm = Skyvell::handle().getViewManager();
    World3D* world = vm.getWorld3D();
    GTRectangle box = vm.getBoundingBox();
    if (box.width == 0 && box.height == 0) box = vm.getDisplayedArea();
    box.x -= FIT_MARGIN * box.width;
    box.y += FIT_MARGIN * box.height;
    box.width *= 1 + 2 * FIT_MARGIN;
    box.height *= 1 + 2 * FIT_MARGIN;
    world->centerAround(vm.getProjection().getProjectedArea(box));

    // Look at the middle of the flown heights rather than at sea level.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const auto& doc : documents)
        for (unsigned t = 0; t < doc->getTrackNumber(); ++t)
            for (const TrackPoint* p : *doc->getTrack(t))
                if (p->altValid) {
                    low = std::min(low, static_cast<double>(p->alt));
                    high = std::max(high, static_cast<double>(p->alt));
                }
    const WorldView v = world->getView();
    double centreZ;
    if (low <= high) {
        centreZ = (low + high) / 2 * world->getVerticalScale();
    } else {
        GTCoordinates centre(box.y - box.height / 2, box.x + box.width / 2);
        centreZ = world->getGroundZValue(centre);
        if (!std::isfinite(centreZ)) centreZ = 0;
    }
    world->setCenter(v.centerX, v.centerY, static_cast<float>(centreZ));
    world->setAngles(options.theta, options.phi);
    if (!std::isnan(options.distance))
        world->setDistance(options.distance);
    else if (vm.fitToObjects())
        // Seen from the chosen angles, the whole flight with its heights is in the picture.
        world->setDistance(world->getView().distance / options.zoom);
    else
        world->setDistance(v.distance / options.zoom);
}

std::vector<std::uint8_t> SceneRenderer::draw() {
    World3D* world = Skyvell::handle().getViewManager().getWorld3D();
    // Everything was built in this context as it was added: rebuilding (meant for a new
    // context) would build the map texture and the display lists a second time and leak
    // the first ones.
    placeCamera();
    world->display();
    // The full-detail ground refines level by level as its tiles come: draw until the view
    // needs no finer tile (a bound on the rounds, one level each at least).
    Terrain* terrain = Skyvell::handle().getViewManager().getTerrain();
    for (int round = 0; terrain && terrain->tilesPending() && round < MAX_REFINE_ROUNDS; ++round) {
        terrain->waitForTiles();
        world->display();
    }
    world->displayDynamic();
    return context.readPixels();
}
