// The specialised programs beside the one shader program: the bound program
// follows the switches (also when the changes run from a display list), the
// general program keeps every value the setters give, and a variant draws
// what the general program draws.
#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gfx/shader.h"
#include "gfx/shader_variants.h"
#include "support/gl_context.h"

namespace {

class ShaderVariantsTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(glslAvailable());
        testing::internal::CaptureStdout();
        general = buildShaderProgram();
        testing::internal::GetCapturedStdout();
        ASSERT_GT(shader_variants::variantCount(), 0);
    }
    void TearDown() override {
        shader_variants::drawWithGeneralProgramOnly(false);
        glUseProgramObjectARB(0);
    }

    static GLint bound() {
        GLint p = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        return p;
    }
    GLint generalValue(int32_t location) const {
        GLint v = -1;
        glGetUniformivARB(general, location, &v);
        return v;
    }
    // Lighting, texture, modulate, normal map, sphere frame, particle motion.
    static void setSwitches(const int (&s)[6]) {
        setUniformInt(uniforms::lighting, s[0]);
        setUniformInt(uniforms::shouldTexture, s[1]);
        setUniformInt(uniforms::shouldModulate, s[2]);
        setUniformInt(uniforms::bumpmap, s[3]);
        setUniformInt(uniforms::isSphere, s[4]);
        setUniformInt(uniforms::shouldParticle, s[5]);
    }

    uint32_t general = 0;
};

// Columns: the six switches; rows that differ only in a switch that cannot
// show (modulation without a texture, a normal map unlit) share a program.
TEST_F(ShaderVariantsTest, BoundProgramFollowsTheSwitchesAndTheGeneralOneKeepsThem) {
    const int lit[6] = {1, 1, 0, 0, 0, 0};
    const int litBumped[6] = {1, 1, 0, 1, 0, 0};
    const int litSphere[6] = {1, 1, 0, 1, 1, 0};
    const int unlitPlain[6] = {0, 0, 0, 0, 0, 0};
    const int unlitPlainModulated[6] = {0, 0, 1, 1, 1, 0};
    const int exhaust[6] = {0, 1, 1, 0, 0, 1};

    GLint programs[6];
    const int(*rows[6])[6] = {&lit, &litBumped, &litSphere, &unlitPlain, &unlitPlainModulated, &exhaust};
    for (int r = 0; r < 6; ++r) {
        setSwitches(*rows[r]);
        programs[r] = bound();
        EXPECT_NE(programs[r], static_cast<GLint>(general)) << "row " << r << " drew through the general program";
        EXPECT_EQ(uniformProgram(programs[r]), static_cast<int32_t>(general)) << "row " << r;
        const int32_t locations[6] = {uniforms::lighting, uniforms::shouldTexture, uniforms::shouldModulate,
                                      uniforms::bumpmap, uniforms::isSphere, uniforms::shouldParticle};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(generalValue(locations[k]), (*rows[r])[k]) << "row " << r << " switch " << k;
    }
    EXPECT_EQ(programs[3], programs[4]) << "switches that cannot show need no program of their own";
    for (int a : {0, 1, 2, 3, 5}) {
        for (int b : {0, 1, 2, 3, 5}) {
            if (a < b) {
                EXPECT_NE(programs[a], programs[b]) << "rows " << a << " and " << b;
            }
        }
    }
    // Another program bound by hand gets the plain uniform call, as ever.
    EXPECT_EQ(uniformProgram(0), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list compiled under one set of switches binds, when it runs, the
// variant of the switches at that time; samplers set inside it reach the
// variants too.
TEST_F(ShaderVariantsTest, SwitchChangesInADisplayListChooseWhenTheListRuns) {
    const int litTextured[6] = {1, 1, 0, 0, 0, 0};
    setSwitches(litTextured);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    setUniformInt(uniforms::bumpmap, 1);
    setUniformInt(uniforms::isSphere, 1);
    setUniformInt(uniforms::tex1, 1);
    glEndList();
    // Compiling ran nothing.
    EXPECT_EQ(generalValue(uniforms::bumpmap), 0);

    const int untexturedLit[6] = {1, 0, 0, 0, 0, 0};
    setSwitches(untexturedLit);
    glCallList(list);
    const GLint fromList = bound();
    EXPECT_EQ(generalValue(uniforms::bumpmap), 1);
    EXPECT_EQ(generalValue(uniforms::isSphere), 1);
    EXPECT_EQ(generalValue(uniforms::tex1), 1);
    GLint variantTex1 = -1;
    glGetUniformivARB(fromList, glGetUniformLocationARB(fromList, "tex1"), &variantTex1);
    EXPECT_EQ(variantTex1, 1) << "the variant did not follow the sampler set in the list";

    setUniformInt(uniforms::bumpmap, 0);
    setUniformInt(uniforms::isSphere, 0);
    const int untexturedLitSphere[6] = {1, 0, 0, 1, 1, 0};
    setSwitches(untexturedLitSphere);
    EXPECT_EQ(bound(), fromList) << "the list bound another program than the same switches set directly";
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The same lit, textured, normal-mapped and modulated quads drawn through
// the variants and through the general program: at most one level apart.
TEST_F(ShaderVariantsTest, VariantsDrawWhatTheGeneralProgramDraws) {
    // A small noisy texture on unit 0 and a tilted normal map on unit 1.
    unsigned char colour[16 * 16 * 3], normals[16 * 16 * 3];
    for (int i = 0; i < 16 * 16 * 3; ++i) {
        colour[i] = static_cast<unsigned char>((i * 37) % 251);
        normals[i] = static_cast<unsigned char>(i % 3 == 2 ? 230 : 100 + (i * 13) % 60);
    }
    GLuint tex[2];
    glGenTextures(2, tex);
    for (int k = 0; k < 2; ++k) {
        glActiveTexture(GL_TEXTURE0 + k);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex[k]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, k == 0 ? colour : normals);
    }
    glActiveTexture(GL_TEXTURE0);
    setUniformInt(uniforms::tex0, 0);
    setUniformInt(uniforms::tex1, 1);
    glDisable(GL_DEPTH_TEST);
    const GLfloat lightPos[] = {0.3f, 0.5f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);

    auto draw = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        // Columns as in setSwitches; one quad each across the screen.
        const int rows[6][6] = {{1, 1, 0, 1, 0, 0}, {1, 1, 1, 1, 1, 0}, {1, 0, 0, 0, 0, 0},
                                {0, 1, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}};
        for (int r = 0; r < 6; ++r) {
            setSwitches(rows[r]);
            const float x0 = -1.0f + r / 3.0f, x1 = x0 + 1.0f / 3.0f;
            glColor4f(0.9f, 0.6f, 0.3f, 1.0f);
            glBegin(GL_QUADS);
            glNormal3f(0.2f, 0.1f, 1.0f);
            glVertexAttrib3fARB(attribVertexTangent, 1.0f, 0.0f, 0.0f);
            glTexCoord2f(0, 0); glVertex2f(x0, -0.8f);
            glTexCoord2f(3, 0); glVertex2f(x1, -0.8f);
            glTexCoord2f(3, 3); glVertex2f(x1, 0.8f);
            glTexCoord2f(0, 3); glVertex2f(x0, 0.8f);
            glEnd();
        }
        return readPixels(0, 0, 1024, 768);
    };
    const Pixels specialised = draw();
    shader_variants::drawWithGeneralProgramOnly(true);
    const Pixels single = draw();
    EXPECT_EQ(bound(), static_cast<GLint>(general));
    shader_variants::drawWithGeneralProgramOnly(false);
    EXPECT_NE(bound(), static_cast<GLint>(general));

    int largest = 0, differing = 0, lit = 0;
    for (size_t i = 0; i < single.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(single.rgba[i + c] - specialised.rgba[i + c]));
        largest = std::max(largest, d);
        if (d) ++differing;
        if (single.rgba[i] | single.rgba[i + 1] | single.rgba[i + 2]) ++lit;
    }
    EXPECT_GT(lit, 1024 * 768 / 2) << "the quads did not draw";
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, 1024 * 768 / 10000);
    glDeleteTextures(2, tex);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
