#include "World/StringTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "SVClasses/Log.h"

namespace {

void copy4(float* dst, const float* src) { std::copy(src, src + 4, dst); }

// Source-over of a premultiplied RGBA pixel.
void blendPixel(std::uint8_t* dst, const std::uint8_t* src) {
    const int inv = 255 - src[3];
    for (int k = 0; k < 4; ++k) dst[k] = static_cast<std::uint8_t>(src[k] + (dst[k] * inv + 127) / 255);
}

void blendImage(RGBAImage& dst, const RGBAImage& src, int x0, int y0) {
    for (int y = 0; y < src.height; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            blendPixel(&dst.bytes[static_cast<size_t>((dy * dst.width + dx) * 4)],
                       &src.bytes[static_cast<size_t>((y * src.width + x) * 4)]);
        }
    }
}

void premultiplied(const float c[4], std::uint8_t out[4]) {
    float a = std::clamp(c[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * a * 255));
    out[3] = static_cast<std::uint8_t>(std::lround(a * 255));
}

bool contextIsCurrent() {
    // Without a current context the GL dispatch answers nothing.
    return glGetString(GL_VERSION) != nullptr;
}

}  // namespace

// Text colour opaque white; box and border transparent white (the member defaults).
StringTexture::StringTexture(const std::string& s, const TextAttributes& attributes) : text(s), attrs(attributes) {}

StringTexture::StringTexture(const std::string& s, const TextAttributes& attributes, const float textC[4],
                             const float boxC[4], const float borderC[4])
    : text(s), attrs(attributes) {
    copy4(txtColor, textC);
    copy4(bxColor, boxC);
    copy4(brdColor, borderC);
}

StringTexture::StringTexture(const std::string& s, const TextAttributes& attributes,
                             const TextAttributes& haloAttributes, const float textC[4], const float boxC[4],
                             const float borderC[4])
    : text(s), attrs(attributes), hasHalo(true), haloAttrs(haloAttributes) {
    copy4(txtColor, textC);
    copy4(bxColor, boxC);
    copy4(brdColor, borderC);
}

StringTexture::~StringTexture() { deleteTexture(); }

void StringTexture::changed() {
    deleteTexture();
    if (!isStatic) frame = Size{0.0f, 0.0f};
}

void StringTexture::setString(const std::string& s, const TextAttributes& attributes) {
    text = s;
    attrs = attributes;
    hasHalo = false;
    changed();
}

void StringTexture::setString(const std::string& s, const TextAttributes& attributes,
                              const TextAttributes& haloAttributes) {
    text = s;
    attrs = attributes;
    hasHalo = true;
    haloAttrs = haloAttributes;
    changed();
}

void StringTexture::setIcon(const RGBAImage& image) {
    icon = image;
    changed();
}

void StringTexture::setTextColor(const float c[4]) {
    copy4(txtColor, c);
    changed();
}

void StringTexture::setBoxColor(const float c[4]) {
    copy4(bxColor, c);
    changed();
}

void StringTexture::setBorderColor(const float c[4]) {
    copy4(brdColor, c);
    changed();
}

void StringTexture::setMargins(Size size) {
    margins = size;
    changed();
}

void StringTexture::useStaticFrame(Size size) {
    deleteTexture();
    isStatic = true;
    frame = size;
}

void StringTexture::useDynamicFrame() {
    deleteTexture();
    isStatic = false;
    frame = Size{0.0f, 0.0f};
}

StringTexture::Size StringTexture::frameSize() {
    if (isStatic || frame.width != 0.0f || frame.height != 0.0f) return frame;
    TextRasterizer* r = TextRasterizer::shared();
    if (!r || text.empty()) return frame;
    int tw = 0, th = 0;
    r->measure(text, attrs.fontSize, tw, th);
    textSize = Size{static_cast<float>(tw), static_cast<float>(th)};
    frame.width = tw + 2 * margins.width;
    frame.height = th + 2 * margins.height;
    if (!icon.empty()) {
        frame.width += margins.width + icon.width;
        if (icon.height > th) frame.height = icon.height + 2 * margins.height;
    }
    return frame;
}

void StringTexture::drawBox(RGBAImage& image) const {
    // A bar with half-circle ends, filled with the box colour and outlined with the border.
    const float W = static_cast<float>(image.width);
    const float H = static_cast<float>(image.height);
    const float radius = H / 2 - 1;
    const float left = H / 2 + 1, right = W - 1 - H / 2, cy = H / 2;
    std::uint8_t fill[4], border[4];
    premultiplied(bxColor, fill);
    premultiplied(brdColor, border);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float nearestX = std::clamp(px, std::min(left, right), std::max(left, right));
            float d = std::hypot(px - nearestX, py - cy);
            std::uint8_t* dst = &image.bytes[static_cast<size_t>((y * image.width + x) * 4)];
            if (d <= radius - 0.5f) blendPixel(dst, fill);
            if (std::fabs(d - radius) < 0.5f) blendPixel(dst, border);
        }
    }
}

bool StringTexture::renderImage(RGBAImage& image) {
    TextRasterizer* r = TextRasterizer::shared();
    if (!r || text.empty()) return false;
    Size f = frameSize();
    image.width = static_cast<int>(std::ceil(f.width));
    image.height = static_cast<int>(std::ceil(f.height));
    if (image.empty()) return false;
    image.bytes.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    if (bxColor[3] > 0.0f) drawBox(image);

    const float none[4] = {0, 0, 0, 0};
    RGBAImage label = r->render(text, attrs.fontSize, txtColor, hasHalo ? haloAttrs.color : none);
    if (label.bytes.size() < static_cast<size_t>(std::max(label.width, 0)) * std::max(label.height, 0) * 4) {
        return false;  // a rasteriser that returned fewer bytes than it announced
    }
    int ox = static_cast<int>(margins.width), oy = static_cast<int>(margins.height);
    if (!icon.empty()) {
        ox = static_cast<int>(2 * margins.width) + icon.width;
        oy = static_cast<int>(std::floor((f.height - textSize.height) / 2));
    }
    blendImage(image, label, ox, oy);
    if (!icon.empty() && icon.bytes.size() >= static_cast<size_t>(icon.width) * icon.height * 4) {
        blendImage(image, icon, static_cast<int>(margins.width),
                   static_cast<int>(std::floor((f.height - icon.height) / 2)));
    }
    return true;
}

void StringTexture::genTexture() {
    deleteTexture();
    RGBAImage image;
    if (!renderImage(image)) return;
    textureSize = Size{static_cast<float>(image.width), static_cast<float>(image.height)};
    if (!contextIsCurrent()) {
        warning("StringTexture -genTexture: Failure to get current OpenGL context\n");
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    tex = name;
    glBindTexture(GL_TEXTURE_RECTANGLE, name);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.bytes.data());
}

void StringTexture::deleteTexture() {
    if (tex != 0) {
        GLuint name = tex;
        if (contextIsCurrent()) glDeleteTextures(1, &name);
        tex = 0;
    }
}

void StringTexture::drawWithBounds(float x, float y, float w, float h) {
    if (tex == 0) {
        genTexture();
        if (tex == 0) return;
    }
    const float tw = textureSize.width, th = textureSize.height;
    glBindTexture(GL_TEXTURE_RECTANGLE, tex);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, th);
    glVertex2f(x, y + h);
    glTexCoord2f(tw, th);
    glVertex2f(x + w, y + h);
    glTexCoord2f(tw, 0);
    glVertex2f(x + w, y);
    glEnd();
}

void StringTexture::drawAtPoint(float x, float y) {
    if (tex == 0) {
        genTexture();
        if (tex == 0) return;
    }
    drawWithBounds(x, y, textureSize.width, textureSize.height);
}
