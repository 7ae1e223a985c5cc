// Probes of what the current OpenGL implementation accepts. Need a current context.
#pragma once

#include <GL/gl.h>

// Reads OpenGL errors until none is left; true when there was any. With report set, each
// one is written to the error stream as "OpenGL error 0x<code>".
bool clearGLErrorState(bool report);

// Whether a proxy 2D texture of that description is accepted (non-zero width, height and
// internal format read back, and no OpenGL error).
bool testTexture(GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type);

// Largest accepted square texture side, probing 64, 128, ... (at most 11 sizes): half the
// first refused size, 32768 when every size passes.
int getMaxTextureSize(GLint internalFormat, GLint border, GLenum format, GLenum type);
