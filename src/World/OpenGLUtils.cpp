#include "World/OpenGLUtils.h"

#include <iostream>

namespace {

constexpr int FIRST_PROBED_SIZE = 64;
constexpr int PROBED_SIZES = 11;
// glGetError stops reporting after this many in a row on a lost context.
constexpr int MAX_ERRORS_READ = 64;

void reportError(GLenum error) {
    std::cerr << "OpenGL error "
              << "0x" << std::hex << error << std::dec << std::endl;
}

}  // namespace

bool clearGLErrorState(bool report) {
    bool any = false;
    for (int i = 0; i < MAX_ERRORS_READ; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        any = true;
        if (report) reportError(error);
    }
    return any;
}

bool testTexture(GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type) {
    clearGLErrorState(false);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, width, height, border, format, type, nullptr);
    GLint readWidth = 0;
    GLint readHeight = 0;
    GLint readFormat = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &readWidth);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &readHeight);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &readFormat);
    const bool errors = clearGLErrorState(true);
    return !errors && readWidth != 0 && readHeight != 0 && readFormat != 0;
}

int getMaxTextureSize(GLint internalFormat, GLint border, GLenum format, GLenum type) {
    int size = FIRST_PROBED_SIZE;
    for (int i = 0; i < PROBED_SIZES; ++i, size *= 2) {
        if (!testTexture(internalFormat, size, size, border, format, type)) return size / 2;
    }
    return size / 4;  // size was doubled once past the last size tried
}
