/*
 * Clears to red and reads one pixel back, then checks the stencil depth and shader extensions.
 */
#include <GL/glew.h>

#include "support/gl_context.h"

namespace {

using GlContextTest = GlTest;

TEST_F(GlContextTest, ClearColourReadsBackAndStencilHasEightBits) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Pixels p = readPixels(512, 384, 1, 1);
    EXPECT_EQ(p.at(0, 0)[0], 255);
    EXPECT_EQ(p.at(0, 0)[1], 0);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);
    // These flags stay false until glewInit has run with a current context.
    EXPECT_TRUE(GLEW_ARB_shader_objects && GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader);
}

}  // namespace
