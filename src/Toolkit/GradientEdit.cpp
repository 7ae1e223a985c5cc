#include "Toolkit/GradientEdit.h"

#include "Toolkit/Color.h"

#include <algorithm>

namespace GradientEdit {

float clampKeyPosition(const GTColorGradient& g, int index, float wanted, float min, float max) {
    float v = std::min(std::max(wanted, min), max);
    const float lower = index > 0 ? g.getPosition(index - 1) : min;
    const float upper = index + 1 < g.getNumColors() ? g.getPosition(index + 1) : max;
    return std::min(std::max(v, lower), upper);
}

float valueAtColumn(double x, int width, float min, float max) {
    if (width <= 0) return min;
    return static_cast<float>(min + (max - min) * x / width);
}

}  // namespace GradientEdit
