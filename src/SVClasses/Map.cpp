#include "SVClasses/Map.h"

Map::Map(GDALDatasetPtr dataset, const std::string& name) : gdalDataset(std::move(dataset)), fileName(name) {}

Map::~Map() = default;
