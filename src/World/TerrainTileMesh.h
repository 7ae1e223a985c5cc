// One tile of the full-detail ground as the builder makes it and the GL side uploads it,
// and everything a build reads, owned so that a worker never touches the scene.
#pragma once

#include <memory>
#include <vector>

#include "Toolkit/Color.h"
#include "Toolkit/Projection.h"
#include "World/TerrainStyle.h"
#include "World/TerrainTileGrid.h"
#include "World/TerrainVertex.h"

class DemSnapshot;

struct TerrainTileMesh {
    // The same vertex as the grid's: position, normal, colour, map coordinates.
    using Vertex = TerrainVertex;
    TerrainTileKey key;
    unsigned generation = 0;
    std::vector<Vertex> vertices;
    std::vector<unsigned short> indices;  // triangles, counter-clockwise seen from outside
    size_t wallStart = 0;                 // indices from here on are the block's walls
    std::vector<double> geo;              // latitude and longitude of each vertex, for the map
    float error = 0.0f;                   // [scene units] largest height left out of the next level
    float box[6] = {0, 0, 0, 0, 0, 0};    // min x, y, z then max x, y, z of the surface
};

struct TerrainTileSource {
    std::shared_ptr<DemSnapshot> dem;
    std::shared_ptr<const GTProjection> projection;
    TerrainTileGrid grid;
    GTColorGradient gradient;
    GTColor sea;
    float zScale = 1.0f;
    float floor = terrainstyle::WALL_BOTTOM;  // scene z of the block's floor
    float wall[3] = {terrainstyle::WALL_COLOR[0], terrainstyle::WALL_COLOR[1],
                     terrainstyle::WALL_COLOR[2]};  // colour of its walls
    unsigned generation = 0;
};
