#include "World/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The off-screen context the scene tests draw in: compatibility profile, readable pixels.
TEST(OffscreenGLContext, ClearsAndReadsBackPixels) {
    OffscreenGLContext ctx(64, 32);
    if (!ctx.valid()) GTEST_SKIP() << "no OpenGL context: " << ctx.error();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Fixed-function drawing: a green quad over the right half.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    glVertex2f(32, 0);
    glVertex2f(64, 0);
    glVertex2f(64, 32);
    glVertex2f(32, 32);
    glEnd();
    std::vector<unsigned char> px(64 * 32 * 4);
    glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    auto at = [&](int x, int y) { return &px[(y * 64 + x) * 4]; };
    EXPECT_EQ(at(5, 5)[0], 255);
    EXPECT_EQ(at(5, 5)[1], 0);
    EXPECT_EQ(at(50, 20)[0], 0);
    EXPECT_EQ(at(50, 20)[1], 255);
}

TEST(OffscreenGLContext, TwoContextsCanLiveTogether) {
    OffscreenGLContext a(16, 16);
    if (!a.valid()) GTEST_SKIP() << "no OpenGL context: " << a.error();
    OffscreenGLContext b(8, 8);
    ASSERT_TRUE(b.valid()) << b.error();
    EXPECT_TRUE(a.makeCurrent());
    EXPECT_FALSE(a.renderer().empty());
}

TEST(OffscreenGLContext, DrawsAndReadsBackTopRowFirst) {
    OffscreenGLContext ctx(32, 16);
    if (!ctx.valid()) GTEST_SKIP() << ctx.error();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A red band over the top half.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glRectf(-1, 0, 1, 1);
    const std::vector<std::uint8_t> rgb = ctx.readPixels();
    ASSERT_EQ(rgb.size(), 32u * 16u * 3u);
    EXPECT_EQ(rgb[0], 255);  // top-left: red
    EXPECT_EQ(rgb[2], 0);
    EXPECT_EQ(rgb[(15 * 32) * 3 + 2], 255);  // bottom-left: blue
    EXPECT_EQ(rgb[(15 * 32) * 3], 0);
}

TEST(OffscreenGLContext, AnEmptySizeIsNoContext) {
    OffscreenGLContext ctx(0, 10);
    EXPECT_FALSE(ctx.valid());
    EXPECT_FALSE(ctx.error().empty());
    EXPECT_TRUE(ctx.readPixels().empty());
}
