#pragma once
// Shared helpers of the presentation tests: a GL fixture with the game's
// shader program bound (built once from the run directory's shaders/), and
// small read-back utilities.

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gl_handles.h"
#include "gfx/shader.h"
#include "support/gl_context.h"

class PresentationGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        static uint32_t program = buildShaderProgram();
        ASSERT_NE(program, 0u) << "shader program did not build (run from the build directory)";
        glUseProgramObjectARB(program);
        setUniformInt(uniforms::lighting, 1);
        setUniformInt(uniforms::shouldTexture, 1);
        setUniformInt(uniforms::shouldModulate, 0);
        setUniformInt(uniforms::bumpmap, 0);
        setUniformInt(uniforms::isSphere, 0);
        setUniformInt(uniforms::tex0, 0);
    }
};

// RGBA bytes of level 0 of a 2D texture, top row (row 0) first.
inline std::vector<uint8_t> textureBytes(uint32_t texture, int width, int height) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// A texture of one solid opaque colour, w x h pixels, repeating, nearest filter.
inline GlTexture solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = r;
        bytes[i + 1] = g;
        bytes[i + 2] = b;
        bytes[i + 3] = 255;
    }
    GlTexture texture;
    glBindTexture(GL_TEXTURE_2D, texture.create());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return texture;
}

// Writes the whole back buffer to a PNG under the build tree (for looking at).
void saveScreenshot(const std::string& path);
