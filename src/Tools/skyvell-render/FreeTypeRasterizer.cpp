#include "FreeTypeRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

const char* const FreeTypeRasterizer::DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

constexpr int HALO_RADIUS = 2;               // [px] how far the dark glow reaches around the letters
constexpr std::size_t MAX_TEXT_CHARS = 256;  // labels longer than this are cut

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size() && out.size() < MAX_TEXT_CHARS;) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n >> 6) != 2) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? extra + 1 : 1;
    }
    return out;
}

}  // namespace

FreeTypeRasterizer::FreeTypeRasterizer(const std::string& fontFile) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &f) == 0) face = f;
}

FreeTypeRasterizer::~FreeTypeRasterizer() {
    if (face) FT_Done_Face(static_cast<FT_Face>(face));
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

RGBAImage FreeTypeRasterizer::render(const std::string& text, float fontSize, const float colour[4],
                                     const float haloColour[4]) {
    RGBAImage img;
    if (!face || text.empty() || !(fontSize > 0)) return img;
    FT_Face f = static_cast<FT_Face>(face);
    const auto pixels = static_cast<FT_UInt>(std::lround(std::min(200.0f, std::max(4.0f, fontSize))));
    if (FT_Set_Pixel_Sizes(f, 0, pixels) != 0) return img;

    const int ascent = static_cast<int>(f->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(f->size->metrics.descender >> 6));
    const std::vector<char32_t> chars = decodeUtf8(text);

    // First pass: the width of the line.
    int width = 0;
    for (char32_t c : chars)
        if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(f->glyph->advance.x >> 6);
    if (width <= 0) return img;

    const int pad = HALO_RADIUS;
    img.width = width + 2 * pad;
    img.height = ascent + descent + 2 * pad;
    std::vector<float> alpha(static_cast<std::size_t>(img.width) * img.height, 0.0f);

    // Second pass: the glyphs' coverage, on the baseline.
    int penX = pad;
    const int baseline = pad + ascent;
    for (char32_t c : chars) {
        if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = f->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = baseline - g->bitmap_top + static_cast<int>(row);
            if (y < 0 || y >= img.height) continue;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = penX + g->bitmap_left + static_cast<int>(col);
                if (x < 0 || x >= img.width) continue;
                const float a = bm.buffer[row * static_cast<unsigned>(std::abs(bm.pitch)) + col] / 255.0f;
                float& dst = alpha[static_cast<std::size_t>(y) * img.width + x];
                dst = std::max(dst, a);
            }
        }
        penX += static_cast<int>(g->advance.x >> 6);
    }

    // The halo: the coverage spread over a small disc.
    std::vector<float> halo(alpha.size(), 0.0f);
    const bool hasHalo = haloColour && haloColour[3] > 0.0f;
    if (hasHalo) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                float m = 0;
                for (int dy = -HALO_RADIUS; dy <= HALO_RADIUS; ++dy)
                    for (int dx = -HALO_RADIUS; dx <= HALO_RADIUS; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= img.width || yy >= img.height) continue;
                        const float fall = 1.0f - std::hypot(float(dx), float(dy)) / (HALO_RADIUS + 1.0f);
                        m = std::max(m, alpha[static_cast<std::size_t>(yy) * img.width + xx] * fall);
                    }
                halo[static_cast<std::size_t>(y) * img.width + x] = m * haloColour[3];
            }
    }

    // Text over halo, alpha premultiplied.
    img.bytes.resize(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        const float ta = alpha[i] * colour[3];
        const float ha = halo[i] * (1.0f - ta);
        float rgb[3];
        for (int k = 0; k < 3; ++k) rgb[k] = colour[k] * ta + (hasHalo ? haloColour[k] * ha : 0.0f);
        const float a = ta + ha;
        for (int k = 0; k < 3; ++k)
            img.bytes[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::min(1.0f, rgb[k]) * 255));
        img.bytes[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::min(1.0f, a) * 255));
    }
    return img;
}
