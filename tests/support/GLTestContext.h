// An off-screen OpenGL context for tests and benchmarks, made without any windowing toolkit.
// It asks Mesa's EGL for a compatibility (fixed-function) context on a pbuffer of the given
// size, on the surfaceless platform first and on the default display as a fallback.
// Tests call valid() and skip when no context could be made.
#pragma once

#include <string>

class GLTestContext {
public:
    explicit GLTestContext(int width = 256, int height = 256);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // True when a context exists and is current.
    bool valid() const { return ok; }
    // Makes the context current again (after another one was used); false on failure.
    bool makeCurrent();
    int width() const { return w; }
    int height() const { return h; }
    // Why no context could be made (empty when valid).
    const std::string& error() const { return why; }
    // The GL_RENDERER string of the context ("" without one).
    std::string renderer() const;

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
