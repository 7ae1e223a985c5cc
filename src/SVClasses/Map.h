// One opened map of the map library: a GDAL dataset (usually opened through the image's
// side file) and the side file's path relative to the Maps folder.
#pragma once

#include "SVClasses/GdalSetup.h"

#include <string>

class GDALDataset;

class Map {
  public:
    // Takes ownership of the dataset.
    Map(GDALDatasetPtr dataset, const std::string& fileName);
    // Closes the dataset.
    virtual ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    GDALDataset* getDataset() const { return gdalDataset.get(); }
    // Relative to the Maps folder, "/" between folder levels (e.g. Alps/summit.tif.vrt).
    const std::string& getFileName() const { return fileName; }

  private:
    GDALDatasetPtr gdalDataset;
    std::string fileName;
};
