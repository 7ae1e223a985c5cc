#include "support/GLTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace {

EGLDisplay openDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

GLTestContext::GLTestContext(int width, int height) : w(width), h(height) {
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
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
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
        why = "cannot create an EGL pbuffer";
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

GLTestContext::~GLTestContext() { release(); }

bool GLTestContext::makeCurrent() {
    if (!ok) return false;
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

std::string GLTestContext::renderer() const {
    if (!ok) return {};
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

void GLTestContext::release() {
    if (display) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context) eglDestroyContext(display, context);
        if (surface) eglDestroySurface(display, surface);
        // The display stays initialised: EGL shares it between every context of the process.
    }
    context = surface = display = nullptr;
    ok = false;
}
