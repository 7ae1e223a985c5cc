// An OpenGL context without any display: Mesa's EGL on the surfaceless platform (or the
// default display as a fallback) with a pbuffer of the picture's size. The context is a
// compatibility one, so the scene's fixed-function drawing works as on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OffscreenContext {
public:
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool valid() const { return ok; }
    // Why no context could be made (empty when valid).
    const std::string& error() const { return why; }
    int width() const { return w; }
    int height() const { return h; }
    std::string renderer() const;
    // True for Mesa's software rasterisers (llvmpipe, softpipe), which the scene draws
    // with its simpler software path.
    bool isSoftware() const;
    // The colour buffer as RGB bytes, top row first.
    std::vector<std::uint8_t> readPixels() const;

private:
    void release();

    int w;
    int h;
    bool ok = false;
    std::string why;
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
};
