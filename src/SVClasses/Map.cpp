#include "SVClasses/Map.h"

#include <iostream>

Map::Map(GDALDatasetPtr dataset, const std::string& name) : gdalDataset(std::move(dataset)), fileName(name) {}

Map::~Map() { std::cerr << "Deleting map " << fileName << std::endl; }
