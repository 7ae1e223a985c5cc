/*
 * Turns heights into vertex colours and sets the fixed-function GL material state shared by both
 * kinds of ground surface and by the brown walls and floor of the block. Each beginGroundMaterial
 * call needs an endGroundMaterial call with the same map pointer, so that colour material and
 * texturing are switched off again.
 */
#include "World/TerrainStyle.h"

#include <GL/gl.h>

#include "Elevation/Elevation.h"
#include "World/Texture.h"

namespace terrainstyle {

GTColor colorOfHeight(const GTColorGradient& gradient, const GTColor& sea, float height) {
    // The comparison is exact, so only the NODATA marker gets the sea colour; any real height,
    // including zero or a negative one, goes through the gradient.
    return height == Elevation::NODATA ? sea : gradient.getColor(height);
}

void beginGroundMaterial(const Texture* map) {
    if (map) {
        glEnable(GL_TEXTURE_2D);
        // Binds it with its combination mode.
        map->bindToGLContext();
    }
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
    // Each vertex's colour is its ambient and diffuse material on both faces.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void endGroundMaterial(const Texture* map) {
    glDisable(GL_COLOR_MATERIAL);
    if (map) glDisable(GL_TEXTURE_2D);
}

void beginWallMaterial() {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, WALL_COLOR);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, SHININESS);
}

void drawFloor(const GTPoint& se, const GTPoint& sw, const GTPoint& ne, const GTPoint& nw) {
    beginWallMaterial();
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3f(0, 0, -1);
    for (const GTPoint* v : {&se, &sw, &ne, &nw}) glVertex3f(float(v->x), float(v->y), WALL_BOTTOM);
    glEnd();
    // The floor is drawn lit with the wall material, and lighting is explicitly left enabled for
    // whatever is drawn next.
    glEnable(GL_LIGHTING);
}

}  // namespace terrainstyle
