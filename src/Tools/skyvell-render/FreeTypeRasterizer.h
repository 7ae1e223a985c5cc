// Label text for pictures drawn without a desktop: FreeType with a TrueType font from the
// system (DejaVu Sans by default).
#pragma once

#include "World/TextRasterizer.h"

#include <string>

class FreeTypeRasterizer : public TextRasterizer {
  public:
    static const char* const DEFAULT_FONT;

    explicit FreeTypeRasterizer(const std::string& fontFile = DEFAULT_FONT);
    ~FreeTypeRasterizer() override;
    FreeTypeRasterizer(const FreeTypeRasterizer&) = delete;
    FreeTypeRasterizer& operator=(const FreeTypeRasterizer&) = delete;

    // False when the font could not be loaded; render() then gives empty images.
    bool valid() const { return face != nullptr; }
    RGBAImage render(const std::string& text, float fontSize, const float colour[4],
                     const float haloColour[4]) override;

  private:
    void* library = nullptr;  // FT_Library
    void* face = nullptr;     // FT_Face
};
