// The one shader program: it builds cleanly from the shipped sources, exposes
// every uniform and attribute, and its particle and texturing paths draw.
#include <GL/glew.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gfx/shader.h"
#include "support/gl_context.h"

namespace {

class ShaderProgramTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(glslAvailable());
        testing::internal::CaptureStdout();
        program = buildShaderProgram();
        buildOutput = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { glUseProgramObjectARB(0); }

    uint32_t program = 0;
    std::string buildOutput;
};

TEST_F(ShaderProgramTest, BuildsWithEmptyLogsAndEveryUniformAndAttribute) {
    // Any compile or link log, or a missing file, would be printed here.
    EXPECT_EQ(buildOutput, "");
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_EQ(linked, 1);

    const struct {
        const char* name;
        int32_t location;
    } uniformTable[] = {
        {"tex0", uniforms::tex0},         {"tex1", uniforms::tex1},
        {"tex2", uniforms::tex2},         {"light0Pos", uniforms::light0Pos},
        {"lighting", uniforms::lighting}, {"shouldTexture", uniforms::shouldTexture},
        {"bumpmap", uniforms::bumpmap},   {"shouldParticle", uniforms::shouldParticle},
        {"time", uniforms::time},         {"shouldModulate", uniforms::shouldModulate},
        {"isSphere", uniforms::isSphere},
    };
    for (const auto& u : uniformTable) {
        EXPECT_NE(u.location, -1) << u.name << " is not an active uniform";
        EXPECT_EQ(u.location, glGetUniformLocationARB(program, u.name)) << u.name;
    }
    EXPECT_EQ(glGetAttribLocationARB(program, "vertexTangent"), 1);
    EXPECT_EQ(glGetAttribLocationARB(program, "vertexVelocity"), 4);
    EXPECT_EQ(glGetAttribLocationARB(program, "vertexStartTime"), 5);

    // Start values: lit and textured, no normal map, no modulation, no sphere.
    const struct {
        int32_t location;
        int expected;
    } starts[] = {{uniforms::lighting, 1}, {uniforms::shouldTexture, 1}, {uniforms::bumpmap, 0},
                  {uniforms::shouldModulate, 0}, {uniforms::isSphere, 0}};
    for (const auto& s : starts) {
        GLint value = -7;
        glGetUniformivARB(program, s.location, &value);
        EXPECT_EQ(value, s.expected);
    }
    // The flags take both the integer and the float call (they are bools).
    setUniformInt(uniforms::bumpmap, 1);
    setUniformFloat(uniforms::isSphere, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An unlit, untextured particle vertex moves by velocity * (time - start).
TEST_F(ShaderProgramTest, ParticleVerticesMoveAlongTheirVelocity) {
    glDisable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 0);
    setUniformInt(uniforms::shouldTexture, 0);
    setUniformInt(uniforms::shouldParticle, 1);
    setUniformFloat(uniforms::time, 3.0f);
    // A small square at the left of the screen; started at t = 1, it flies
    // 0.5 NDC units per second to the right: 1 unit by t = 3.
    glVertexAttrib3fARB(4, 0.5f, 0.0f, 0.0f);
    glVertexAttrib1fARB(5, 1.0f);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(-0.6f, -0.1f);
    glVertex2f(-0.4f, -0.1f);
    glVertex2f(-0.4f, 0.1f);
    glVertex2f(-0.6f, 0.1f);
    glEnd();
    setUniformInt(uniforms::shouldParticle, 0);

    const Pixels moved = readPixels(512 + 256, 384, 1, 1);    // x = +0.5 NDC
    const Pixels original = readPixels(512 - 256, 384, 1, 1); // x = -0.5 NDC
    EXPECT_EQ(moved.at(0, 0)[0], 255) << "particle did not arrive at +0.5";
    EXPECT_EQ(original.at(0, 0)[0], 0) << "particle stayed at its start";
}

// Lit drawing follows GL light 0: a face turned to the light is bright, one
// turned away only shows the ambient term (black here). Untextured, the
// vertex colour is the base colour the light shades (the powerup glows), and
// a material without shininess has no highlight.
TEST_F(ShaderProgramTest, LightingFollowsLightZeroAndTheMaterial) {
    glDisable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 1);
    setUniformInt(uniforms::shouldTexture, 0);
    const GLfloat lightPos[] = {0, 0, 1, 0};  // directional, towards the viewer
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat black[] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    // A white highlight with shininess 0 must not wash the face out.
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);  // left half faces the light
    glVertex2f(-1, -1); glVertex2f(0, -1); glVertex2f(0, 1); glVertex2f(-1, 1);
    glNormal3f(0, 0, -1);  // right half faces away
    glVertex2f(0, -1); glVertex2f(1, -1); glVertex2f(1, 1); glVertex2f(0, 1);
    glEnd();

    const Pixels lit = readPixels(256, 384, 1, 1);
    const Pixels dark = readPixels(768, 384, 1, 1);
    EXPECT_GE(lit.at(0, 0)[0], 250);
    EXPECT_EQ(lit.at(0, 0)[1], 0) << "no sheen without shininess";
    EXPECT_EQ(dark.at(0, 0)[0], 0);
}

TEST(ReadTextFileTest, EmptyFileGivesNoBufferAndTextComesBackWhole) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "rondavex_app_read_text";
    fs::create_directories(dir);
    const fs::path empty = dir / "empty.vert";
    const fs::path full = dir / "full.vert";
    std::ofstream(empty).close();
    std::ofstream(full) << "void main() {}\n";

    FILE* e = std::fopen(empty.c_str(), "r");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(readTextFile(e), nullptr);

    FILE* f = std::fopen(full.c_str(), "r");
    ASSERT_NE(f, nullptr);
    const auto text = readTextFile(f);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "void main() {}\n");
    fs::remove_all(dir);
}

}  // namespace
