// The scene's RGBA pixels from a QImage (labels drawn by Qt, waypoint icons).
#pragma once

#include "World/TextRasterizer.h"

class QImage;

// Rows from the top, alpha premultiplied; an empty image for a null one.
RGBAImage toRGBAImage(const QImage& image);
