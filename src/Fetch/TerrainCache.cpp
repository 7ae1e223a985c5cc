/*
 * Keeps downloaded terrain files in one cache folder under the DEMs folder, with
 * least-recently-used eviction by size. Each lookup or keep sets the file's modification time to
 * now, and evict sorts on that time. New files are written into a per-process incoming folder and
 * moved into the cache by keep; the destructor deletes that folder. TileWindow maps an area to
 * whole steps of one tile's degree and back, and its file names carry the step ranges, so
 * findWindow can reuse any cached window that contains the one asked for.
 */
#include "Fetch/TerrainCache.h"

#include "Toolkit/Exceptions.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Elevation/Elevation.h"

namespace fs = std::filesystem;

namespace {

// The modification time records the last use; a failure to set it is ignored, which leaves the
// file older in eviction order.
void markUsed(const fs::path& path) {
    std::error_code error;
    fs::last_write_time(path, fs::file_time_type::clock::now(), error);
}

// Names starting with '.' (the incoming folders among them) are neither counted nor evicted.
bool isCachedName(const std::string& name) { return !name.empty() && name[0] != '.'; }

}  // namespace

TileWindow TileWindow::of(const TileKey& tile, const GeoBox& area) {
    // Converts an offset in degrees into whole steps, outward: west and south edges round down and
    // east and north edges round up, clamped to the tile's range of 0 to STEPS.
    auto steps = [](double degrees, bool up) {
        const double s = degrees * STEPS;
        // A hair of rounding must not add a whole step.
        const double rounded = std::round(s);
        // With STEPS at 20, an offset of 0.35000001 gives 7.0000002, which is taken as 7 rather
        // than ceiled to 8.
        const double value = std::fabs(s - rounded) < 1e-6 ? rounded : (up ? std::ceil(s) : std::floor(s));
        return std::clamp(static_cast<int>(value), 0, STEPS);
    };
    TileWindow w;
    w.x0 = steps(area.west - tile.lon, false);
    w.x1 = steps(area.east - tile.lon, true);
    w.y0 = steps(area.south - tile.lat, false);
    w.y1 = steps(area.north - tile.lat, true);
    return w;
}

GeoBox TileWindow::box(const TileKey& tile) const {
    return {tile.lon + double(x0) / STEPS, tile.lat + double(y0) / STEPS, tile.lon + double(x1) / STEPS,
            tile.lat + double(y1) / STEPS};
}

std::string TileWindow::fileName(const TileKey& tile) const {
    char text[64];
    std::snprintf(text, sizeof text, "%s_x%02d-%02d_y%02d-%02d.tif", tile.name().c_str(), x0, x1, y0, y1);
    return text;
}

// Reads names like N42E001_x03-05_y00-20.tif; %n must reach the end of the name, so any trailing
// text fails.
bool TileWindow::parse(const std::string& name, TileKey& tile, TileWindow& window) {
    char ns = 0, ew = 0;
    int lat = 0, lon = 0, consumed = 0;
    TileWindow w;
    if (std::sscanf(name.c_str(), "%c%2d%c%3d_x%2d-%2d_y%2d-%2d.tif%n", &ns, &lat, &ew, &lon, &w.x0, &w.x1, &w.y0,
                    &w.y1, &consumed) != 8 ||
        static_cast<std::size_t>(consumed) != name.size() || (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W'))
        return false;
    tile = {ns == 'S' ? -lat : lat, ew == 'W' ? -lon : lon};
    window = w;
    // Rebuilding the name and comparing it rejects spellings that sscanf accepts but fileName
    // would never write, such as missing zero padding.
    return w.fileName(tile) == name;
}

// The process id keeps concurrent processes out of each other's incoming folders, and because that
// folder sits inside the cache folder, keep only moves files within one folder tree.
TerrainCache::TerrainCache(const std::string& demsFolder, std::uintmax_t limitBytes)
    : cacheFolder((fs::path(demsFolder) / Elevation::FETCHED_FOLDER).string()),
      incomingFolder((fs::path(cacheFolder) / (".incoming-" + std::to_string(::getpid()))).string()),
      limitBytes(limitBytes) {}

// Removes any incoming files that were never kept.
TerrainCache::~TerrainCache() {
    std::error_code error;
    fs::remove_all(incomingFolder, error);
}

std::string TerrainCache::find(const std::string& name) {
    const fs::path path = fs::path(cacheFolder) / name;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::string();
    markUsed(path);
    return path.string();
}

// Scans the whole folder and returns the first cached window of the same tile that contains the
// requested one, in directory order, not the smallest such window.
std::string TerrainCache::findWindow(const TileKey& tile, const TileWindow& window) {
    std::error_code error;
    fs::directory_iterator it(cacheFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        TileKey cachedTile;
        TileWindow cached;
        if (TileWindow::parse(it->path().filename().string(), cachedTile, cached) && cachedTile == tile &&
            cached.contains(window) && it->is_regular_file()) {
            markUsed(it->path());
            return it->path().string();
        }
    }
    return std::string();
}

std::string TerrainCache::incomingPath(const std::string& name) {
    std::error_code error;
    fs::create_directories(incomingFolder, error);
    // Failing to make the folder throws, unlike the lookups, which answer "".
    if (error) throw IOException("Could not make the folder " + incomingFolder + ": " + error.message());
    return (fs::path(incomingFolder) / name).string();
}

std::string TerrainCache::keep(const std::string& incoming, const std::string& name) {
    const fs::path target = fs::path(cacheFolder) / name;
    std::error_code error;
    // The rename replaces an existing cached file of the same name.
    fs::rename(incoming, target, error);
    if (error) throw IOException("Could not keep " + target.string() + ": " + error.message());
    markUsed(target);
    return target.string();
}

// Files whose size cannot be read are left out of the total.
std::uintmax_t TerrainCache::totalBytes() const {
    std::uintmax_t total = 0;
    std::error_code error;
    fs::directory_iterator it(cacheFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code sizeError;
        if (isCachedName(it->path().filename().string()) && it->is_regular_file(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

// Removes files, oldest use first, until the total is within limitBytes, skipping paths listed in
// inUse, which must match the full path strings that find and keep return; returns the number
// removed.
int TerrainCache::evict(const std::set<std::string>& inUse) {
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    fs::directory_iterator it(cacheFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code e1, e2, e3;
        if (!isCachedName(it->path().filename().string()) || !it->is_regular_file(e1)) continue;
        Entry entry{it->path(), it->last_write_time(e2), it->file_size(e3)};
        // An entry whose type, time or size cannot be read is neither counted nor removable.
        if (e1 || e2 || e3) continue;
        total += entry.size;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    int removed = 0;
    for (const Entry& entry : entries) {
        // Files in use still count toward the total, so the folder can stay above the limit when
        // those alone exceed it.
        if (total <= limitBytes) break;
        if (inUse.count(entry.path.string())) continue;
        std::error_code removeError;
        // A failed removal leaves the total unchanged and the loop moves on to the next oldest
        // file.
        if (fs::remove(entry.path, removeError)) {
            total -= entry.size;
            ++removed;
        }
    }
    return removed;
}
