// Where a scene point lands in the 3D view's picture, for tests that click on the scene.
#pragma once

#include <QPointF>

class OGLView;
class World3D;

// Widget pixels, origin top left; draws the scene once to set up its matrices.
QPointF viewPixelOf(OGLView* view, World3D* world, double sx, double sy, double sz);
