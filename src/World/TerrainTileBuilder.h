// Samples, colours and lights one tile of the full-detail ground. A plain function of its
// source: it runs on the tile worker and, for the coarsest tiles, on the calling thread.
#pragma once

#include "World/TerrainTileMesh.h"

TerrainTileMesh buildTerrainTile(const TerrainTileSource& source, const TerrainTileKey& key);
