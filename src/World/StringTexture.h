// A text label (with an optional halo and icon) rendered into an RGBA image by the installed
// TextRasterizer and kept as an OpenGL rectangle texture that is drawn at a pixel position.
// The texture is made lazily at the first draw and dropped whenever the label changes.
#pragma once

#include <memory>
#include <string>

#include "World/TextAttributes.h"
#include "World/TextRasterizer.h"

class StringTexture {
  public:
    struct Size {
        float width = 0.0f;
        float height = 0.0f;
    };

    // Text colour opaque white, box and border transparent white.
    StringTexture(const std::string& text, const TextAttributes& attributes);
    StringTexture(const std::string& text, const TextAttributes& attributes, const float textColor[4],
                  const float boxColor[4], const float borderColor[4]);
    // A label with a halo: the halo attributes draw the glow under the text.
    StringTexture(const std::string& text, const TextAttributes& attributes, const TextAttributes& haloAttributes,
                  const float textColor[4], const float boxColor[4], const float borderColor[4]);
    ~StringTexture();
    StringTexture(const StringTexture&) = delete;
    StringTexture& operator=(const StringTexture&) = delete;

    void setString(const std::string& text, const TextAttributes& attributes);
    void setString(const std::string& text, const TextAttributes& attributes, const TextAttributes& haloAttributes);
    void setIcon(const RGBAImage& image);
    void setTextColor(const float c[4]);
    void setBoxColor(const float c[4]);
    void setBorderColor(const float c[4]);
    void setMargins(Size size);
    void useStaticFrame(Size size);
    void useDynamicFrame();

    // The fixed frame, or the text (and icon) measured with the margins.
    Size frameSize();
    Size marginSize() const { return margins; }
    bool staticFrame() const { return isStatic; }
    unsigned texName() const { return tex; }
    Size texSize() const { return textureSize; }
    const float* textColor() const { return txtColor; }
    const float* boxColor() const { return bxColor; }
    const float* borderColor() const { return brdColor; }
    const std::string& string() const { return text; }

    // Renders the label image; false when there is no rasteriser or no text.
    bool renderImage(RGBAImage& image);
    // Renders the label and makes the texture in the current context.
    void genTexture();
    void deleteTexture();
    // Forgets the texture without deleting it (its context is gone).
    void forgetTexture() { tex = 0; }
    // Draws the label into the rectangle (pixels, y down), making the texture first.
    void drawWithBounds(float x, float y, float w, float h);
    void drawAtPoint(float x, float y);

  private:
    void changed();
    void drawBox(RGBAImage& image) const;

    std::string text;
    TextAttributes attrs;
    bool hasHalo = false;
    TextAttributes haloAttrs;
    float txtColor[4] = {1, 1, 1, 1};
    float bxColor[4] = {1, 1, 1, 0};
    float brdColor[4] = {1, 1, 1, 0};
    RGBAImage icon;
    bool isStatic = false;
    Size margins{2.0f, 2.0f};
    Size frame{0.0f, 0.0f};
    Size textSize{0.0f, 0.0f};
    unsigned tex = 0;
    Size textureSize{0.0f, 0.0f};
};
