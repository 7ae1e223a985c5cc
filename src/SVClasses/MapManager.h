// The map library: every raster image of the Maps folder and its sub-folders, each opened
// through a GDAL VRT side file (image name + ".vrt") written beside it on first sight.
// Only regular files are read; a folder holding a FIFO, a device or a socket has its maps
// skipped with a message (GDAL could wait on it for ever while looking for companion files).
#pragma once

#include "SVClasses/Map.h"
#include "Toolkit/GTObservable.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class MapManager : public GTObservable {
  public:
    // Stores the folder and reads it (no notification).
    explicit MapManager(const std::string& mapsDir);
    ~MapManager() override;

    const std::string& getDir() const { return mapsDir; }
    int getCount() const { return static_cast<int>(maps.size()); }
    // Empty pointer when the index is not below getCount().
    std::shared_ptr<Map> getMap(int index) const;
    // The first map whose file name equals name exactly, or an empty pointer.
    std::shared_ptr<Map> getMap(const std::string& name) const;

    // Reads the folder again and notifies observers with the empty change name.
    void reloadDir();
    // Writes the side file of an image (path + ".vrt"); false when GDAL cannot read the image.
    bool createVRTForFile(const std::string& path);
    // Opens and adds the map of a side file inside the Maps folder; throws Exception
    // "Map not found in Maps directory." or "Could not open VRT dataset.".
    std::shared_ptr<Map> addMapForFile(const std::string& path);
    // Replaces the map of that side file by a freshly opened one.
    std::shared_ptr<Map> addMapForPreviousFile(const std::string& path);

    // Path relative to the Maps folder ("/" between levels); a relative path is returned
    // unchanged; empty when an absolute path lies outside the folder.
    std::string relativePath(const std::string& path) const;

  private:
    void readDir();
    void listDirectory(std::set<std::string>& known, const std::string& root, const std::string& rel,
                       std::set<std::pair<unsigned long long, unsigned long long>>& visited);
    void sortMaps();

    std::vector<std::shared_ptr<Map>> maps;
    std::string mapsDir;
};
