// How a label's text is drawn: font size and colour, and for a halo the glow colour.
#pragma once

struct TextAttributes {
    static constexpr float DEFAULT_FONT_SIZE = 10.0f;  // [pt]

    float fontSize = DEFAULT_FONT_SIZE;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Colour of the blurred shadow under the text; fully transparent for none.
    float shadowColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float shadowBlurRadius = 0.0f;  // [px]
};
