#include "World/OffscreenGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>

namespace {

EGLDisplay openDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

OffscreenGLContext::OffscreenGLContext(int width, int height) : w(width), h(height) {
    if (width <= 0 || height <= 0) {
        why = "empty picture size";
        return;
    }
    EGLDisplay d = openDisplay();
    if (d == EGL_NO_DISPLAY) {
        why = "no EGL display";
        return;
    }
    display = d;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        why = "EGL cannot bind desktop OpenGL";
        release();
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(d, configAttribs, &config, 1, &count) || count < 1) {
        why = "no EGL pbuffer configuration with OpenGL";
        release();
        return;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(d, config, surfaceAttribs);
    if (s == EGL_NO_SURFACE) {
        why = "cannot create an EGL pbuffer of " + std::to_string(width) + "x" + std::to_string(height);
        release();
        return;
    }
    surface = s;
    // No attributes: a compatibility context, so the fixed-function pipeline is there.
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, nullptr);
    if (c == EGL_NO_CONTEXT) {
        why = "cannot create an EGL OpenGL context";
        release();
        return;
    }
    context = c;
    if (!eglMakeCurrent(d, s, s, c)) {
        why = "cannot make the EGL context current";
        release();
        return;
    }
    glViewport(0, 0, width, height);
    ok = true;
}

OffscreenGLContext::~OffscreenGLContext() { release(); }

bool OffscreenGLContext::makeCurrent() {
    if (!ok) return false;
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

std::string OffscreenGLContext::renderer() const {
    if (!ok) return {};
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

bool OffscreenGLContext::isSoftware() const {
    const std::string r = renderer();
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

std::vector<std::uint8_t> OffscreenGLContext::readPixels() const {
    std::vector<std::uint8_t> rgb;
    if (!ok) return rgb;
    glFinish();
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows run from the bottom; images run from the top.
    rgb.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy(bottomUp.begin() + static_cast<std::ptrdiff_t>(y * row),
                  bottomUp.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                  rgb.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    return rgb;
}

void OffscreenGLContext::release() {
    if (display) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context) eglDestroyContext(display, context);
        if (surface) eglDestroySurface(display, surface);
        // The display stays initialised: EGL shares it between the contexts of the process.
    }
    context = surface = display = nullptr;
    ok = false;
}
