#include "World/TextRasterizer.h"

namespace {
TextRasterizer* installed = nullptr;
}

TextRasterizer* TextRasterizer::shared() { return installed; }

void TextRasterizer::setShared(TextRasterizer* r) { installed = r; }

void TextRasterizer::measure(const std::string& text, float fontSize, int& width, int& height) {
    const float white[4] = {1, 1, 1, 1};
    const float none[4] = {0, 0, 0, 0};
    RGBAImage image = render(text, fontSize, white, none);
    width = image.width;
    height = image.height;
}
