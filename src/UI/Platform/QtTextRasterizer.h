// Label images for the scene: QPainter draws the text over a soft dark halo
// into an image that the scene turns into a texture.
#pragma once

#include "World/TextRasterizer.h"

class QtTextRasterizer : public TextRasterizer {
  public:
    // Extra pixels around the text for the halo's blur.
    static constexpr int HALO_MARGIN = 3;

    void measure(const std::string& text, float fontSize, int& width, int& height) override;
    RGBAImage render(const std::string& text, float fontSize, const float colour[4],
                     const float haloColour[4]) override;
};
