// Turns a line of text into an RGBA image: the platform's text service (installed by the
// desktop application) does the drawing, so the scene itself needs no font code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An 8-bit RGBA image, rows from the top, alpha premultiplied into the colour.
struct RGBAImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
};

class TextRasterizer {
  public:
    virtual ~TextRasterizer() = default;

    // Width and height in pixels of the image render() makes for the text; by default the
    // text is rendered once and measured.
    virtual void measure(const std::string& text, float fontSize, int& width, int& height);

    // Draws the text (UTF-8) at fontSize points in colour (RGBA in [0, 1]) over a halo in
    // haloColour (a blurred dark glow that keeps the text readable on any ground; a fully
    // transparent halo colour means none) into an image of exactly the measured size.
    virtual RGBAImage render(const std::string& text, float fontSize, const float colour[4],
                             const float haloColour[4]) = 0;

    // The rasteriser the application installed, or none (labels are then skipped).
    static TextRasterizer* shared();
    // Installs r (the caller keeps ownership; nullptr uninstalls).
    static void setShared(TextRasterizer* r);
};
