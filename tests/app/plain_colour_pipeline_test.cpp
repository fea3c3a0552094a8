// PlainColourPipeline: a constant-colour draw looks the same through the
// fixed-function pipeline as through the game's program, the switch is left
// alone whenever the program would do more than pass the colour on, and the
// program and the switches it turned off come back afterwards.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gl_handles.h"
#include "gfx/shader.h"
#include "support/gl_context.h"

namespace {

// Draws one blended quad with and without a live PlainColourPipeline, compares the pixels read
// back, and then compares snapshots of GL state taken before, during and after the object's life.
// SetUp leaves the program bound with its flags at zero, while fixed-function lighting and both
// texture units are on, so the object has something to turn off. drawScene keeps the object alive
// for the quad alone, and switches() takes the snapshots. The program is built once and shared by
// the tests here, so uniform values carry over from one test to the next and have to be set again
// each time.
class PlainColourPipelineTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the GL calls below would run after a failed setup.
        if (HasFatalFailure()) return;
        // The static is initialised on the first SetUp only. A failed build keeps its 0 as well,
        // so each later test then stops at the assertion below.
        static uint32_t built = buildShaderProgram();
        program = built;
        ASSERT_NE(program, 0u) << "shader program did not build (run from the build directory)";
        glUseProgramObjectARB(program);
        // A newly built program starts with lighting and shouldTexture at 1, so these have to be
        // cleared before it counts as a plain colour program.
        setUniformInt(uniforms::lighting, 0);
        setUniformInt(uniforms::shouldTexture, 0);
        setUniformInt(uniforms::shouldParticle, 0);
        setUniformInt(uniforms::shouldModulate, 0);
        setUniformInt(uniforms::bumpmap, 0);
        setUniformInt(uniforms::isSphere, 0);
        setUniformInt(uniforms::tex0, 0);
        setUniformInt(uniforms::tex1, 1);
        // The game's usual state: lit and textured on unit 0, with a
        // non-white texture on both units, so a pipeline that kept either
        // would tint the colour.
        stripes0 = stripedTexture(200, 60, 30);
        stripes1 = stripedTexture(40, 90, 220);
        // GL_TEXTURE_2D is a separate switch on each unit and acts on the active one. Unit 1 is
        // done first so that unit 0 is the active unit when the test body starts.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, stripes1.get());
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, stripes0.get());
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    void TearDown() override {
        glUseProgramObjectARB(program);  // uniforms are set on the bound program
        setUniformInt(uniforms::lighting, 0);
        setUniformInt(uniforms::shouldTexture, 0);
        setUniformInt(uniforms::shouldParticle, 0);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_LIGHT0);
        glUseProgramObjectARB(0);
        // GL keeps an error until it is read, so this also catches one raised earlier in the test
        // body.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Makes an 8 x 8 checkerboard: texels whose row plus column is even get half the colour. For
    // example (200, 60, 30) alternates with (100, 30, 15), so neither shade would leave a
    // modulated colour unchanged.
    static GlTexture stripedTexture(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> bytes(8 * 8 * 4);
        for (size_t i = 0; i < 64; ++i) {
            const bool dark = (i / 8 + i % 8) % 2 == 0;
            bytes[i * 4] = dark ? r / 2 : r;
            bytes[i * 4 + 1] = dark ? g / 2 : g;
            bytes[i * 4 + 2] = dark ? b / 2 : b;
            bytes[i * 4 + 3] = 255;
        }
        GlTexture t;
        glBindTexture(GL_TEXTURE_2D, t.create());
        // The default minifying filter needs mipmaps and only level 0 is uploaded. Without this
        // the texture would be incomplete, fixed-function texturing would ignore it, and a unit
        // wrongly left on would not show.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return t;
    }

    // A background of coloured bands (cleared with the scissor, so no
    // pipeline draws it), then one constant-colour quad blended over it, in a
    // window-pixel orthographic view, with texture coordinates a textured
    // pipeline would use.
    static void drawScene(bool plain, const GLfloat colour[4], GLenum src, GLenum dst, int x0, int y0, int x1,
                          int y1) {
        // glClear obeys the scissor, so four 256-pixel strips fill the 1024-pixel width. The
        // scissor must be off again before the depth clear, which would otherwise reach the last
        // strip only.
        glEnable(GL_SCISSOR_TEST);
        const GLfloat bands[4][3] = {{0.9f, 0.2f, 0.1f}, {0.1f, 0.8f, 0.3f}, {0.2f, 0.3f, 0.9f}, {1.0f, 1.0f, 1.0f}};
        for (int k = 0; k < 4; ++k) {
            glScissor(k * 256, 0, 256, 768);
            glClearColor(bands[k][0], bands[k][1], bands[k][2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_DEPTH_BUFFER_BIT);

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one window pixel, so integer corners fall on pixel edges and both pipelines
        // should cover exactly the same pixels.
        glOrtho(0, 1024, 0, 768, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
        {
            // The inner block ends the object's life right after glEnd, so its destructor has run
            // before the next draw. With plain false the pointer stays null and the quad goes
            // through whatever program is bound.
            std::unique_ptr<PlainColourPipeline> pipeline;
            if (plain) pipeline = std::make_unique<PlainColourPipeline>();
            glColor4fv(colour);
            glNormal3f(0.0f, 0.0f, 1.0f);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2i(x0, y0);
            glTexCoord2f(3, 0);
            glVertex2i(x1, y0);
            glTexCoord2f(3, 3);
            glVertex2i(x1, y1);
            glTexCoord2f(0, 3);
            glVertex2i(x0, y1);
            glEnd();
        }
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The defaulted comparison covers every field, so a field added here is compared automatically
    // but must also be filled in switches().
    struct Switches {
        GLint program = 0;
        bool lighting = false;
        bool unit0 = false;
        bool unit1 = false;
        GLint activeUnit = 0;
        GLint binding0 = 0;
        GLint binding1 = 0;
        bool operator==(const Switches&) const = default;
    };
    static Switches switches() {
        Switches s;
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        s.lighting = glIsEnabled(GL_LIGHTING);
        // Read before the unit is changed below, because reading each unit's switch and binding
        // means selecting it. The last call selects this unit again, so taking a snapshot changes
        // nothing.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
        glActiveTexture(GL_TEXTURE1);
        s.unit1 = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding1);
        glActiveTexture(GL_TEXTURE0);
        s.unit0 = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding0);
        glActiveTexture(static_cast<GLenum>(s.activeUnit));
        return s;
    }

    uint32_t program = 0;
    GlTexture stripes0;
    GlTexture stripes1;
};

// Columns: colour, blend factors, quad corners (window pixels).
TEST_F(PlainColourPipelineTest, AConstantColourQuadLooksTheSameThroughEitherPipeline) {
    // The first row multiplies the background by 1 - 0.5, taking white from 255 to about 128. The
    // second mixes 35% of its colour with 65% of the background, and the third adds its colour,
    // clamping at 1.
    const struct {
        const char* what;
        GLfloat colour[4];
        GLenum src, dst;
        int x0, y0, x1, y1;
    } cases[] = {
        {"the shadow darkening over the whole window", {0, 0, 0, 0.5f}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 0, 0, 1024, 768},
        {"a tinted quad over two bands", {0.3f, 0.6f, 0.9f, 0.35f}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 100, 50, 700,
         600},
        {"an additive quad with odd edges", {0.7f, 0.1f, 0.45f, 1.0f}, GL_ONE, GL_ONE, 253, 381, 771, 767},
    };
    for (const auto& c : cases) {
        drawScene(false, c.colour, c.src, c.dst, c.x0, c.y0, c.x1, c.y1);
        const Pixels program = readPixels(0, 0, 1024, 768);
        drawScene(true, c.colour, c.src, c.dst, c.x0, c.y0, c.x1, c.y1);
        const Pixels fixed = readPixels(0, 0, 1024, 768);
        size_t differing = 0;
        // Compares red, green and blue of each pixel exactly and leaves out alpha. A single
        // differing pixel fails the case.
        for (size_t i = 0; i < program.rgba.size(); i += 4)
            differing += std::memcmp(&program.rgba[i], &fixed.rgba[i], 3) != 0;
        EXPECT_EQ(differing, 0u) << c.what << ": pixels differing between the program and the fixed pipeline";
        // The quad did land: its middle is not the bare background.
        const uint8_t* mid = program.at((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
        // Factors GL_ZERO and GL_ONE keep the destination, so this draws the same scene with an
        // invisible quad. The midpoints fall in the second or third band, such as (400, 325) for
        // the second case, and not in the white one, where adding colour would change nothing.
        drawScene(false, c.colour, GL_ZERO, GL_ONE, c.x0, c.y0, c.x1, c.y1);
        const Pixels bare = readPixels((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, 1, 1);
        EXPECT_NE(std::memcmp(mid, bare.at(0, 0), 3), 0) << c.what << ": the quad changed nothing";
    }
}

// Columns: the program's lighting, shouldTexture and shouldParticle, whether
// a program is bound, and whether the fixed pipeline takes over.
TEST_F(PlainColourPipelineTest, TakesOverOnlyFromAPlainColourProgramAndPutsEverythingBack) {
    // Only the all-zero row with a program bound takes over. Each flag is also set alone, and the
    // last row has zero flags but no program, so the flags by themselves are not enough.
    const struct {
        int lighting, texture, particle;
        bool bound;
        bool takesOver;
    } cases[] = {
        {0, 0, 0, true, true},  {1, 0, 0, true, false}, {0, 1, 0, true, false},
        {0, 0, 1, true, false}, {1, 1, 0, true, false}, {0, 0, 0, false, false},
    };
    // Starting switch states: lighting, unit 0 and unit 1 texturing, the active unit.
    const struct {
        // The rows mix on and off states, so a restore that simply enabled everything, or always
        // selected unit 0, would fail on one of them.
        bool lighting, unit0, unit1;
        GLenum active;
    } starts[] = {
        {true, true, false, GL_TEXTURE0},
        {true, true, true, GL_TEXTURE1},
        {false, false, true, GL_TEXTURE0},
        {false, false, false, GL_TEXTURE1},
    };
    for (const auto& c : cases) {
        for (const auto& s : starts) {
            // The unbound case leaves no program current, and uniforms go to the bound program, so
            // it is bound again for each row. Unbinding has to wait until the flags are set.
            glUseProgramObjectARB(program);
            setUniformInt(uniforms::lighting, c.lighting);
            setUniformInt(uniforms::shouldTexture, c.texture);
            setUniformInt(uniforms::shouldParticle, c.particle);
            if (!c.bound) glUseProgramObjectARB(0);
            s.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
            glActiveTexture(GL_TEXTURE1);
            s.unit1 ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            glActiveTexture(GL_TEXTURE0);
            s.unit0 ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            // Chosen last, since setting the two texture switches moves the active unit.
            glActiveTexture(s.active);
            const Switches before = switches();
            const std::string where = "lighting " + std::to_string(c.lighting) + ", shouldTexture " +
                                      std::to_string(c.texture) + ", shouldParticle " + std::to_string(c.particle) +
                                      (c.bound ? "" : ", no program") + "; start: lighting " +
                                      std::to_string(s.lighting) + ", units " + std::to_string(s.unit0) +
                                      std::to_string(s.unit1) + ", active unit " +
                                      std::to_string(s.active - GL_TEXTURE0);
            {
                PlainColourPipeline plain;
                const Switches during = switches();
                if (c.takesOver) {
                    // Starting from a copy of the earlier state means the active unit and both
                    // texture bindings must stay the same even during the takeover; only the
                    // program and the three switches may change.
                    Switches expected = before;
                    expected.program = 0;
                    expected.lighting = expected.unit0 = expected.unit1 = false;
                    EXPECT_EQ(during, expected) << where << ": the fixed pipeline, unlit and untextured";
                } else {
                    EXPECT_EQ(during, before) << where << ": left alone";
                }
            }
            // Must stay outside the block above, because the state comes back when the object is
            // destroyed.
            EXPECT_EQ(switches(), before) << where << ": afterwards";
            // Reading the error in each round ties it to the row named in the message.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace
