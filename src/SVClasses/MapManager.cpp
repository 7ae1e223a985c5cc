#include "SVClasses/MapManager.h"

#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/RegularFile.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* SIDE_FILE_EXTENSION = ".vrt";

std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : asciiLower(name.substr(dot));
}

std::string join(const std::string& rel, const std::string& name) { return rel.empty() ? name : rel + "/" + name; }

bool lessIgnoringCase(const std::shared_ptr<Map>& a, const std::shared_ptr<Map>& b) {
    return asciiLower(a->getFileName()) < asciiLower(b->getFileName());
}

}  // namespace

MapManager::MapManager(const std::string& dir) : mapsDir(dir) { readDir(); }

MapManager::~MapManager() = default;

std::shared_ptr<Map> MapManager::getMap(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return maps[static_cast<std::size_t>(index)];
}

std::shared_ptr<Map> MapManager::getMap(const std::string& name) const {
    for (const auto& map : maps)
        if (map->getFileName() == name) return map;
    return nullptr;
}

void MapManager::reloadDir() {
    readDir();
    notifyObservers("");
}

void MapManager::sortMaps() { std::stable_sort(maps.begin(), maps.end(), lessIgnoringCase); }

void MapManager::readDir() {
    maps.clear();
    std::set<std::string> known;
    std::set<std::pair<unsigned long long, unsigned long long>> visited;
    listDirectory(known, mapsDir, "", visited);
    sortMaps();
}

void MapManager::listDirectory(std::set<std::string>& known, const std::string& root, const std::string& rel,
                               std::set<std::pair<unsigned long long, unsigned long long>>& visited) {
    const std::string folder = rel.empty() ? root : root + "/" + rel;
    struct stat info;
    // A folder reached twice (through a link to one of its parents) is read once.
    if (::stat(folder.c_str(), &info) == 0 &&
        !visited.insert({static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)})
             .second)
        return;

    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        std::cerr << "Could not open directory:" << folder << std::endl;
        return;
    }
    struct Entry {
        std::string name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    // GDAL reads companion files of many names beside an image (a.png.aux.xml, a.wld, ...):
    // a FIFO, a device or a socket anywhere in the folder could hold it for ever, so such a
    // folder's maps are skipped (its sub-folders are still read).
    bool blocked = false;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code kindError;
        const std::string name = it->path().filename().string();
        const bool isFolder = it->is_directory(kindError);
        if (!isFolder && skipIfNotRegularFile(folder + "/" + name)) {
            blocked = true;
            continue;
        }
        entries.push_back({name, isFolder});
    }
    if (blocked) std::cerr << "Maps of " + folder + " skipped: GDAL could wait for ever on the entries above\n";

    // Side files first, so that images already described are opened through them.
    for (const Entry& entry : entries) {
        if (blocked || entry.isFolder || extensionOf(entry.name) != SIDE_FILE_EXTENSION) continue;
        GDALDatasetPtr dataset = GdalSetup::openRaster(folder + "/" + entry.name);
        if (!dataset) continue;
        const std::string fileName = join(rel, entry.name);
        maps.push_back(std::make_shared<Map>(std::move(dataset), fileName));
        known.insert(fileName);
    }

    for (const Entry& entry : entries) {
        if (entry.isFolder) {
            listDirectory(known, root, join(rel, entry.name), visited);
            continue;
        }
        if (blocked) continue;
        const std::string extension = extensionOf(entry.name);
        if (extension == ".ovr" || extension == ".wld" || extension == SIDE_FILE_EXTENSION || entry.name[0] == '.')
            continue;
        const std::string sideFile = join(rel, entry.name + SIDE_FILE_EXTENSION);
        if (known.count(sideFile)) continue;
        const std::string imagePath = folder + "/" + entry.name;
        if (!createVRTForFile(imagePath)) {
            std::cerr << "Could not create VRT dataset for " << imagePath << std::endl;
            continue;
        }
        GDALDatasetPtr dataset = GdalSetup::openRaster(imagePath);
        if (!dataset) {
            std::cerr << "Could not open newly created VRT dataset " << sideFile << std::endl;
            continue;
        }
        maps.push_back(std::make_shared<Map>(std::move(dataset), sideFile));
        known.insert(sideFile);
    }
}

bool MapManager::createVRTForFile(const std::string& path) {
    GDALDriver* vrtDriver = GetGDALDriverManager()->GetDriverByName("VRT");
    if (!vrtDriver) {
        std::cerr << "Could not get VRT driver" << std::endl;
        return false;
    }
    GDALDatasetPtr source = GdalSetup::openRaster(path);
    if (!source) return false;

    // Written under a temporary name in the same folder, then renamed: a failed copy leaves
    // no side file behind. The relative source name is the same for both names.
    const std::string sideFile = path + SIDE_FILE_EXTENSION;
    const std::string temporary = sideFile + ".tmp";
    GDALDatasetPtr copy(vrtDriver->CreateCopy(temporary.c_str(), source.get(), FALSE, nullptr, nullptr, nullptr));
    if (!copy) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        std::cerr << "Could not create VRT dataset for " << path << std::endl;
        return false;
    }
    copy.reset();
    source.reset();
    std::error_code error;
    fs::rename(temporary, sideFile, error);
    if (error) {
        fs::remove(temporary, error);
        std::cerr << "Could not create VRT dataset for " << path << std::endl;
        return false;
    }
    return true;
}

std::string MapManager::relativePath(const std::string& path) const {
    const fs::path given(path);
    if (given.is_relative()) return path;
    std::vector<std::string> collected;
    fs::path current = given;
    while (true) {
        std::error_code error;
        if (fs::equivalent(current, mapsDir, error) && !error) {
            std::string result;
            for (auto it = collected.rbegin(); it != collected.rend(); ++it) result = join(result, *it);
            return result;
        }
        if (!current.has_relative_path()) return std::string();
        const std::string component = current.filename().string();
        if (!component.empty()) collected.push_back(component);
        current = current.parent_path();
    }
}

std::shared_ptr<Map> MapManager::addMapForFile(const std::string& path) {
    const std::string rel = relativePath(path);
    if (rel.empty()) throw Exception("Map not found in Maps directory.");
    GDALDatasetPtr dataset = GdalSetup::openRaster(mapsDir + "/" + rel);
    if (!dataset) throw Exception("Could not open VRT dataset.");
    auto map = std::make_shared<Map>(std::move(dataset), rel);
    maps.push_back(map);
    sortMaps();
    notifyObservers("");
    return map;
}

std::shared_ptr<Map> MapManager::addMapForPreviousFile(const std::string& path) {
    const std::string rel = relativePath(path);
    if (!rel.empty()) {
        auto it = std::find_if(maps.begin(), maps.end(),
                               [&](const std::shared_ptr<Map>& map) { return map->getFileName() == rel; });
        if (it != maps.end()) maps.erase(it);
    }
    return addMapForFile(rel);
}
