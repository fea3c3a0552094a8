// What the bodies look like: drawn into the hidden window and read back.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "bodies/parallelogram.h"
#include "bodies/sphere.h"
#include "bodies/triangle.h"
#include "support/gl_context.h"

namespace {

// A 4 x 4 texture of one colour.
GLuint solidTexture(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t texels[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) {
        texels[3 * i] = r;
        texels[3 * i + 1] = g;
        texels[3 * i + 2] = b;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

class BodyDrawing : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        glDisable(GL_LIGHTING);
        glUseProgram(0);
    }
    void TearDown() override {
        for (GLuint t : textures_) glDeleteTextures(1, &t);
    }
    GLuint texture(uint8_t r, uint8_t g, uint8_t b) {
        textures_.push_back(solidTexture(r, g, b));
        return textures_.back();
    }
    // Orthographic view of the box [-w, w] x [-h, h] around the origin, 4:3.
    static void ortho(double w) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-w, w, -w * 0.75, w * 0.75, -2000, 2000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Window pixel of world (x, y) under ortho(w) with the identity modelview.
    static int px(double x, double w) { return static_cast<int>((x / w + 1.0) * 512.0); }
    static int py(double y, double w) { return static_cast<int>((y / (w * 0.75) + 1.0) * 384.0); }
    static bool isColour(const Pixels& p, int x, int y, int r, int g, int b) {
        const uint8_t* c = p.at(x, y);
        return std::abs(c[0] - r) < 8 && std::abs(c[1] - g) < 8 && std::abs(c[2] - b) < 8;
    }
    std::vector<GLuint> textures_;
};

TEST_F(BodyDrawing, SlabShowsItsTextureAndHangsOneUnitBelow) {
    ortho(20);
    const GLuint red = texture(255, 0, 0);
    for (bool triangle : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::unique_ptr<FlatSurface> s;
        if (triangle)
            s = std::make_unique<Triangle>(Vec3(-10, 0, 5), Vec3(20, 0, 0), Vec3(0, 0, -10));
        else
            s = std::make_unique<Parallelogram>(Vec3(-10, 0, 5), Vec3(20, 0, 0), Vec3(0, 0, -10));
        for (int k = 0; k < s->vertexCount(); ++k) s->setTexCoord(k, Vec3(k & 1, k >> 1, 0));
        s->texture = static_cast<int>(red);
        ASSERT_GT(s->normal.y, 0.0);
        // Seen from the front (looking along -z), the slab spans y in [-1, 0].
        s->draw();
        const Pixels p = readPixels(0, 0, 1024, 768);
        const char* what = triangle ? "triangle" : "parallelogram";
        EXPECT_TRUE(isColour(p, px(-5, 20), py(-0.5, 20), 255, 0, 0)) << what << ": slab side drawn red";
        EXPECT_TRUE(isColour(p, px(-5, 20), py(0.5, 20), 0, 0, 0)) << what << ": nothing above the top";
        EXPECT_TRUE(isColour(p, px(-5, 20), py(-1.5, 20), 0, 0, 0)) << what << ": nothing below the slab";
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0) << what << ": unit 0 active again";
        glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << what << ": unit 1 left disabled";
        glActiveTexture(GL_TEXTURE0);

        // Seen from above, the top face carries the texture over its area.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glRotated(90, 1, 0, 0);  // look down -y
        s->draw();
        glLoadIdentity();
        const Pixels top = readPixels(0, 0, 1024, 768);
        // World (x, z) appears at window (x, -z) after the turn.
        EXPECT_TRUE(isColour(top, px(-8, 20), py(3, 20), 255, 0, 0)) << what << ": top face near the corner";
        EXPECT_TRUE(isColour(top, px(12, 20), py(0, 20), 0, 0, 0)) << what << ": outside the surface";
    }
}

TEST_F(BodyDrawing, BallShowsItsSkinAndRebuildsAfterASkinChange) {
    ortho(8);
    Sphere ball;
    ball.setPosition(Vec3(0, 0, 0));
    ball.skin.texture = static_cast<int>(texture(0, 0, 255));
    ball.draw(false);
    for (const LodSlot& slot : ball.lods) EXPECT_NE(slot.list.get(), 0u);
    Pixels p = readPixels(0, 0, 1024, 768);
    EXPECT_TRUE(isColour(p, px(0, 8), py(0, 8), 0, 0, 255)) << "ball centre in its skin";
    EXPECT_TRUE(isColour(p, px(1.8, 8), py(0, 8), 0, 0, 255)) << "inside radius 2";
    EXPECT_TRUE(isColour(p, px(2.3, 8), py(0, 8), 0, 0, 0)) << "outside radius 2";

    // A new skin takes effect once the lists are released.
    ball.skin.texture = static_cast<int>(texture(0, 255, 0));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ball.draw(false);
    p = readPixels(0, 0, 1024, 768);
    EXPECT_TRUE(isColour(p, px(0, 8), py(0, 8), 0, 0, 255)) << "old lists still show the old skin";
    ball.releaseDisplayLists();
    for (const LodSlot& slot : ball.lods) EXPECT_EQ(slot.list.get(), 0u);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ball.draw(false);
    p = readPixels(0, 0, 1024, 768);
    EXPECT_TRUE(isColour(p, px(0, 8), py(0, 8), 0, 255, 0)) << "rebuilt with the new skin";

    // Enlarged, the ball covers more.
    ball.setRadius(3);
    ball.setPosition(Vec3(0, 0, 0));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ball.draw(false);
    p = readPixels(0, 0, 1024, 768);
    EXPECT_TRUE(isColour(p, px(2.7, 8), py(0, 8), 0, 255, 0)) << "radius 3 reaches 2.7";
}

TEST_F(BodyDrawing, TranslucentBallAddsHalfItsColour) {
    ortho(8);
    Sphere ball;
    ball.setPosition(Vec3(0, 0, 0));
    ball.skin.texture = static_cast<int>(texture(80, 80, 80));
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ball.draw(true);
    glClearColor(0, 0, 0, 0);
    const Pixels p = readPixels(0, 0, 1024, 768);
    // Depth writes are off, so the far half of the ball shows through the near
    // half: two layers of half the skin over the background.
    const uint8_t* centre = p.at(px(0, 8), py(0, 8));
    EXPECT_TRUE(isColour(p, px(0, 8), py(0, 8), 131, 131, 131))
        << "0.2 background + 2 x 0.5 x 80, got " << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    glDisable(GL_BLEND);
}

// A closed, consistently wound volume seen from outside crosses as many front
// faces as back faces along every ray: incrementing the stencil on back faces
// and decrementing it on front faces leaves zero everywhere.
TEST_F(BodyDrawing, ShadowVolumeIsClosed) {
    // ball centre | radius (light at the default (0, 50, 0))
    const struct {
        Vec3 centre;
        double radius;
        const char* label;
    } cases[] = {
        {Vec3(0, 2, 0), 2, "straight below the light"}, {Vec3(30, 2, -10), 2, "to one side"},
        {Vec3(0, 80, 0), 2, "above the light"},         {Vec3(10, 50, 5), 2, "level with the light"},
        {Vec3(-20, 4, 15), 4, "enlarged"},             {Vec3(200, 2, 200), 2, "far away, few segments"},
    };
    // Views: along -z, straight down, and oblique.
    const double views[][4] = {{0, 1, 0, 0}, {90, 1, 0, 0}, {35, 1, 1, 0}};
    ortho(400);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    std::vector<uint8_t> stencil(1024 * 768);
    for (const auto& c : cases) {
        Sphere ball;
        ball.setPosition(c.centre);
        ball.radius = c.radius;
        for (const auto& v : views) {
            glLoadIdentity();
            glRotated(v[0], v[1], v[2], v[3]);
            glClear(GL_STENCIL_BUFFER_BIT);
            glCullFace(GL_FRONT);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
            ball.drawShadowVolume(Vec3::raw(0.0, 50.0, 0.0));
            glReadPixels(0, 0, 1024, 768, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
            const long covered = std::count_if(stencil.begin(), stencil.end(), [](uint8_t s) { return s != 0; });
            EXPECT_GT(covered, 100) << c.label << ": the volume is on screen";

            glCullFace(GL_BACK);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
            ball.drawShadowVolume(Vec3::raw(0.0, 50.0, 0.0));
            glReadPixels(0, 0, 1024, 768, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
            const long open = std::count_if(stencil.begin(), stencil.end(), [](uint8_t s) { return s != 0; });
            EXPECT_EQ(open, 0) << c.label << ", view " << v[0] << " degrees: pixels with unbalanced faces";
        }
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLoadIdentity();
}

}  // namespace
