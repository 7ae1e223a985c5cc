// Editing a colour gradient with the mouse: where a dragged key may go (inside the range
// shown and never past its neighbours) and which value a pixel column stands for.
#pragma once

class GTColorGradient;

namespace GradientEdit {
// The position key `index` takes when dragged to `wanted`, shown over min..max.
float clampKeyPosition(const GTColorGradient& gradient, int index, float wanted, float min, float max);
// The value of column x of a picture `width` pixels wide showing min..max.
float valueAtColumn(double x, int width, float min, float max);
}  // namespace GradientEdit
