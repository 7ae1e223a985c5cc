// An OpenGL context without any display or windowing toolkit: Mesa's EGL on the surfaceless
// platform (or the default display as a fallback) with a pbuffer of the given size. The context
// is a compatibility one, so the scene's fixed-function drawing works as on screen. The picture
// maker draws into it, and so do the scene tests and benchmarks; they call valid() and give up
// (or skip) when no context could be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OffscreenGLContext {
  public:
    // Makes the context and leaves it current.
    OffscreenGLContext(int width, int height);
    ~OffscreenGLContext();
    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    // True when a context exists.
    bool valid() const { return ok; }
    // Why no context could be made (empty when valid).
    const std::string& error() const { return why; }
    // Makes the context current again (after another one was used); false on failure.
    bool makeCurrent();
    int width() const { return w; }
    int height() const { return h; }
    // The GL_RENDERER string of the context ("" without one).
    std::string renderer() const;
    // True for Mesa's software rasterisers (llvmpipe, softpipe), which the scene draws
    // with its simpler software path.
    bool isSoftware() const;
    // The colour buffer as RGB bytes, top row first (empty without a context).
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
