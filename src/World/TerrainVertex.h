// One vertex of the ground as both surfaces hand it to OpenGL: scene position, normal,
// colour, texture coordinates in the map.
#pragma once

struct TerrainVertex {
    float x, y, z;
    float nx, ny, nz;
    float r, g, b;
    float u, v;
};
