#include "Fetch/TerrainFetcher.h"

#include "Fetch/AreaMosaic.h"
#include "Fetch/CogWindow.h"
#include "Fetch/SrtmPackage.h"
#include "Toolkit/Exceptions.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

bool cancelled(const TerrainRequest& request) { return request.cancel && request.cancel->load(); }

std::uint64_t sizeOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Whether the grid at path (its name says) covers the whole area.
bool holds(const std::string& path, const GeoBox& area) {
    const std::string name = fs::path(path).filename().string();
    TileKey tile;
    TileWindow window;
    GeoBox box;
    if (TileWindow::parse(name, tile, window)) {
        box = window.box(tile);
    } else if (name.size() == 11 && name.compare(7, 4, ".hgt") == 0 && TileKey::parse(name.substr(0, 7), tile)) {
        box = tile.box();
    } else {
        return false;
    }
    return box.west <= area.west && box.east >= area.east && box.south <= area.south && box.north >= area.north;
}

struct TileResult {
    std::string path;  // the cached grid, "" when none
    bool fromCache = false;
    bool absent = false;
    bool failed = false;
    bool cancelled = false;
    bool requested = false;
    std::string message;
};

// A tile the cache holds, or none to be had offline: then the result is final without a request.
bool settledWithoutNetwork(const std::string& cached, const TerrainRequest& request, const TileKey& tile,
                           TileResult& result) {
    result.path = cached;
    if (!cached.empty()) {
        result.fromCache = true;
        return true;
    }
    if (!request.offline) return false;
    result.absent = true;
    result.message = tile.name() + ": not in the cache (offline)";
    return true;
}

TileResult srtmTile(const TerrainRequest& request, TerrainCache& cache, const TileKey& tile) {
    TileResult result;
    const std::string hgtName = tile.name() + ".hgt";
    if (settledWithoutNetwork(cache.find(hgtName), request, tile, result)) return result;
    const std::string url = expandTemplate(request.source.urlTemplate, tile);
    // GDAL's zip reader knows an archive by its name.
    const char* extension = request.source.kind == TerrainSource::SrtmZip    ? ".zip"
                            : request.source.kind == TerrainSource::SrtmGzip ? ".gz"
                                                                             : ".raw";
    const std::string download = cache.incomingPath(tile.name() + ".download" + extension);
    const std::string hgt = cache.incomingPath(hgtName);
    result.requested = true;
    const HttpOutcome outcome = fetchToFile(url, download, request.limits, request.cancel);
    std::error_code error;
    if (!outcome.ok) {
        fs::remove(download, error);
        result.cancelled = outcome.cancelled;
        result.absent = outcome.notFound;
        result.failed = !outcome.notFound && !outcome.cancelled;
        result.message = tile.name() + ": " + outcome.error;
        return result;
    }
    const std::string reason = unpackSrtm(download, request.source.kind, hgt);
    fs::remove(download, error);
    if (!reason.empty()) {
        result.failed = true;
        result.message = tile.name() + ": " + url + " is refused: " + reason;
        return result;
    }
    result.path = cache.keep(hgt, hgtName);
    return result;
}

TileResult cogTile(const TerrainRequest& request, TerrainCache& cache, const TileKey& tile) {
    TileResult result;
    const TileWindow window = TileWindow::of(tile, request.area);
    if (settledWithoutNetwork(cache.findWindow(tile, window), request, tile, result)) return result;
    const std::string name = window.fileName(tile);
    const std::string incoming = cache.incomingPath(name);
    const std::string url = expandTemplate(request.source.urlTemplate, tile);
    result.requested = true;
    const CogOutcome outcome = readCogWindow(url, window.box(tile), incoming, request.limits, request.cancel);
    if (!outcome.ok) {
        result.cancelled = outcome.cancelled;
        result.absent = outcome.notFound;
        result.failed = !outcome.notFound && !outcome.cancelled;
        result.message = tile.name() + ": " + outcome.error;
        return result;
    }
    result.path = cache.keep(incoming, name);
    return result;
}

// The joined grid of the area when no single piece holds it.
void joinArea(const TerrainRequest& request, TerrainCache& cache, TerrainReport& report) {
    for (const std::string& file : report.files)
        if (holds(file, request.area)) return;
    const std::string name = mosaicName(request.area);
    report.areaFile = cache.find(name);
    if (!report.areaFile.empty()) return;
    const std::string incoming = cache.incomingPath(name);
    const std::string reason = writeMosaic(report.files, request.area, incoming, request.cancel);
    if (!reason.empty()) {
        report.cancelled = cancelled(request);
        if (!report.cancelled) {
            ++report.failed;
            report.messages.push_back("The area's grid: " + reason);
        }
        return;
    }
    report.areaFile = cache.keep(incoming, name);
    report.bytesKept += sizeOf(report.areaFile);
}

}  // namespace

TerrainReport fetchTerrain(const TerrainRequest& request) {
    TerrainReport report;
    if (request.source.urlTemplate.empty()) {
        report.messages.push_back("No terrain source is chosen: nothing is fetched");
        return report;
    }
    const std::vector<TileKey> tiles = tilesCovering(request.area);
    report.tiles = static_cast<int>(tiles.size());
    TerrainCache cache(request.demsFolder, request.cacheLimitBytes);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (cancelled(request)) {
            report.cancelled = true;
            break;
        }
        const TileResult r = request.source.kind == TerrainSource::CloudGeoTiff ? cogTile(request, cache, tiles[i])
                                                                                : srtmTile(request, cache, tiles[i]);
        if (r.requested) ++report.requests;
        if (r.cancelled) {
            report.cancelled = true;
            break;
        }
        if (!r.message.empty()) report.messages.push_back(r.message);
        if (r.absent) ++report.absent;
        if (r.failed) ++report.failed;
        if (!r.path.empty()) {
            report.files.push_back(r.path);
            if (r.fromCache) {
                ++report.fromCache;
            } else {
                ++report.fetched;
                report.bytesKept += sizeOf(r.path);
            }
        }
        if (request.progress) request.progress(static_cast<int>(i) + 1, report.tiles, tiles[i].name());
    }
    if (!report.cancelled && !report.files.empty()) joinArea(request, cache, report);
    std::set<std::string> inUse(report.files.begin(), report.files.end());
    if (!report.areaFile.empty()) inUse.insert(report.areaFile);
    cache.evict(inUse);
    return report;
}
