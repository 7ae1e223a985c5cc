// What the view settings choose for the draped map for this run (never saved): how its
// texture combines with the terrain's colours, how it wraps beyond the map, and the border
// colour that GL_CLAMP_TO_BORDER shows there.
#pragma once

#include <GL/gl.h>

struct TextureGLOptions {
    // 0: as the texture's own environment mode says; else GL_REPLACE, GL_DECAL,
    // GL_MODULATE or GL_BLEND.
    GLint combine = 0;
    // GL_CLAMP, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE or GL_REPEAT, in both directions.
    GLint wrap = GL_CLAMP_TO_EDGE;
    float border[4] = {0, 0, 0, 0};
};
