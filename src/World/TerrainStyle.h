// How every surface of the terrain looks: the colour of a height, the material of the
// ground (lit vertex colours, the map draped over them) and the brown floor of the block.
// The grid and the tiles both draw through these, so that switching between them changes
// the detail and nothing else.
#pragma once

#include "Toolkit/Color.h"
#include "Toolkit/Geometry.h"

class Texture;

namespace terrainstyle {

constexpr float WALL_BOTTOM = -500.0f;                      // scene z of walls and floor
constexpr float WALL_COLOR[4] = {0.5f, 0.2f, 0.12f, 1.0f};  // brown sides of the block
constexpr float SHININESS = 50.0f;

// The gradient's colour of a height; the sea colour where the catalogue has no data.
GTColor colorOfHeight(const GTColorGradient& gradient, const GTColor& sea, float height);

// Vertex colours as ambient and diffuse material on both faces, and the map (when there
// is one) bound and enabled; end undoes both.
void beginGroundMaterial(const Texture* map);
void endGroundMaterial(const Texture* map);

// Sets the walls' material (brown, lit) for the walls about to be drawn.
void beginWallMaterial();
// The floor of the block between its corners (scene x and y), facing down; lighting is
// on again afterwards.
void drawFloor(const GTPoint& se, const GTPoint& sw, const GTPoint& ne, const GTPoint& nw);

}  // namespace terrainstyle
