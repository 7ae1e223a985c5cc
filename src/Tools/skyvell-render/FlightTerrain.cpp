#include "FlightTerrain.h"

#include "Document/DocumentFile.h"
#include "Document/DocumentScene.h"
#include "Document/SVDocument.h"
#include "Toolkit/Geometry.h"
#include "Tracks/Track.h"
#include "Waypoint/GeoDB.h"

#include <cmath>
#include <memory>

namespace {

// A margin past the scene's own area, for the camera's view beyond the flight [km].
constexpr double MARGIN_KM = 2.0;

// Documents made while it lives register with no scene.
class NoScene {
  public:
    NoScene() : previous(SVDocument::getScene()) { SVDocument::setScene(nullptr); }
    ~NoScene() { SVDocument::setScene(previous); }
    NoScene(const NoScene&) = delete;
    NoScene& operator=(const NoScene&) = delete;

  private:
    DocumentScene* previous;
};

bool usable(const GTRectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

void add(GTRectangle& box, bool& any, const GTRectangle& r) {
    if (!usable(r)) return;
    if (any) {
        box.merge(r);
    } else {
        box = r;
        any = true;
    }
}

}  // namespace

GeoBox flightsArea(const std::vector<std::string>& files) {
    NoScene noScene;
    GTRectangle box;
    bool any = false;
    for (const std::string& path : files) {
        std::unique_ptr<SVDocument> document = openDocumentFile(path);
        for (unsigned i = 0; i < document->getTrackNumber(); ++i) {
            Track* track = document->getTrack(i);
            if (track->size() > 0) add(box, any, GTRectangle(track->getBoundingBox()));
        }
        if (document->getWaypoints().size() > 0) add(box, any, document->getWaypoints().getBoundingBox());
    }
    if (!any) return {NAN, NAN, NAN, NAN};
    return {box.x, box.y - box.height, box.x + box.width, box.y};
}

GeoBox terrainArea(const GeoBox& flights, double enlargement) {
    const double f = std::max(0.0, enlargement);
    const double width = flights.east - flights.west;
    const double height = flights.north - flights.south;
    const GeoBox enlarged{std::max(-180.0, flights.west - f * width), std::max(-90.0, flights.south - f * height),
                          std::min(180.0, flights.east + f * width), std::min(90.0, flights.north + f * height)};
    return enlarged.withMargin(MARGIN_KM);
}

TerrainReport fetchFlightTerrain(const RenderOptions& options, const GeoBox& area, const std::string& demsFolder,
                                 std::ostream& log) {
    TerrainRequest request;
    request.source = TerrainSource::fromText(options.terrainSource);
    request.area = area;
    request.demsFolder = demsFolder;
    request.offline = options.offline;
    request.progress = [&log](int done, int total, const std::string& tile) {
        log << "Terrain: " << tile << " (" << done << "/" << total << ")" << std::endl;
    };
    const TerrainReport report = fetchTerrain(request);
    for (const std::string& message : report.messages) log << "Terrain: " << message << std::endl;
    log << "Terrain: " << report.fetched << " fetched, " << report.fromCache << " from the cache";
    if (report.absent) log << ", " << report.absent << " not available";
    if (report.failed) log << ", " << report.failed << " failed";
    log << std::endl;
    if (report.fetched + report.fromCache > 0 && !request.source.attribution.empty())
        log << "Terrain data: " << request.source.attribution << std::endl;
    return report;
}
