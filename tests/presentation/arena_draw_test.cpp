// The Arena's picture: stencil shadows, visible shadow volumes, the surface
// display list and the end-of-match frame, read back from the frame buffer.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "bodies/parallelogram.h"
#include "bodies/sphere.h"
#include "powerups/powerup.h"
#include "presentation/hud.h"
#include "presentation_gl.h"

namespace {

using Rgb = std::array<int, 3>;

class ArenaDrawTest : public PresentationGlTest {
protected:
    void SetUp() override {
        PresentationGlTest::SetUp();
        if (HasFatalFailure()) return;
        previous_ = theArena;
        theArena = &arena;
        floorImage = solidTexture(4, 4, 180, 180, 180);
        ballImage = solidTexture(4, 4, 255, 40, 40);
        blueImage = solidTexture(4, 4, 40, 40, 255);
        setPlatform(floorImage.get());
    }
    void TearDown() override { theArena = previous_; }

    // One 60 x 60 platform (a slab 1 unit thick) with its top at y = 0.
    void setPlatform(unsigned int texture) {
        std::vector<std::unique_ptr<FlatSurface>> list;
        list.push_back(std::make_unique<Parallelogram>(Vec3::raw(-30, 0, -30), Vec3::raw(0, 0, 60), Vec3::raw(60, 0, 0)));
        list.back()->texture = static_cast<int>(texture);
        arena.world->setSurfaces(list);
    }

    Player& addPlayer(const Vec3& at, bool blue = false) {
        arena.addPlayer(static_cast<int>(arena.players.size()));
        Sphere& ball = *arena.players.back()->ball;
        ball.setPosition(at);
        // A red, matt, fully lit skin, like the menus give every ball.
        ball.skin.texture = static_cast<int32_t>(blue ? blueImage.get() : ballImage.get());
        for (int c = 0; c < 4; ++c) ball.skin.ambient[c] = ball.skin.diffuse[c] = 1.0f;
        ball.skin.shininess = 1.0f;
        return *arena.players.back();
    }

    // A frame of the shared view from (0, 40, 40) looking at the origin.
    void drawFrame(int viewPlayer = -1, bool missileView = false) {
        GlContext::get().resetState();
        glMatrixMode(GL_PROJECTION);
        gluPerspective(90.0, 0.8 * 4.0 / 3.0, 1.0, 3000.0);
        glMatrixMode(GL_MODELVIEW);
        gluLookAt(0, 40, 40, 0, 0, 0, 0, 1, 0);
        arena.draw(viewPlayer, missileView);
    }

    // Window pixel of a world point in the last frame's camera.
    std::array<int, 2> project(double x, double y, double z) {
        GLdouble model[16], proj[16], wx, wy, wz;
        GLint view[4];
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 40, 40, 0, 0, 0, 0, 1, 0);
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90.0, 0.8 * 4.0 / 3.0, 1.0, 3000.0);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glMatrixMode(GL_MODELVIEW);
        glGetIntegerv(GL_VIEWPORT, view);
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        return {static_cast<int>(wx), static_cast<int>(wy)};
    }

    Rgb pixelAt(double x, double y, double z) {
        auto w = project(x, y, z);
        Pixels p = readPixels(w[0], w[1], 1, 1);
        return {p.at(0, 0)[0], p.at(0, 0)[1], p.at(0, 0)[2]};
    }

    static bool isRed(const Rgb& c) { return c[0] > c[1] + 60; }
    static bool isGrey(const Rgb& c) { return std::abs(c[0] - c[1]) <= 3 && std::abs(c[1] - c[2]) <= 3; }

    GlTexture floorImage;
    GlTexture ballImage;
    GlTexture blueImage;
    Arena arena;

private:
    Arena* previous_ = nullptr;
};

// Ball 15 units above the platform; light 0 at (0, 50, 0) throws its shadow
// round (21.4, 0, 0), well clear of the ball in the picture.
const Vec3 raisedBall = Vec3::raw(15, 15, 0);
constexpr double shadowX = 15.0 * 50.0 / 35.0;

TEST_F(ArenaDrawTest, ABallShadowHalvesTheLitPlatform) {
    Player& p = addPlayer(Vec3::raw(15, -600, 0));  // out of the world: no shadow on the platform
    drawFrame();  // the first frame builds the ball's lists; read the second
    drawFrame();
    const Rgb lit = pixelAt(shadowX, 0, 0);
    const Rgb elsewhere = pixelAt(-20, 0, 10);
    ASSERT_GT(lit[0], 60) << "the platform should be lit";

    p.ball->setPosition(raisedBall);
    drawFrame();
    saveScreenshot("shadowed_ball.png");
    const Rgb shadowed = pixelAt(shadowX, 0, 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shadowed[c], lit[c] / 2.0, 1.0) << "channel " << c;
    EXPECT_EQ(pixelAt(-20, 0, 10), elsewhere) << "the platform outside the shadow is unchanged";
    // The pass resets every count it made.
    Pixels stencil;
    std::vector<uint8_t> counts(1024 * 768);
    glReadPixels(0, 0, 1024, 768, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), static_cast<long>(counts.size()));
}

TEST_F(ArenaDrawTest, ShowShadowVolumesDrawsThemVisibly) {
    addPlayer(raisedBall);
    const double midX = (15.0 + shadowX) / 2.0, midY = 7.5;  // on the volume, between ball and shadow
    drawFrame();
    EXPECT_TRUE(isGrey(pixelAt(midX, midY, 0))) << "volumes are invisible by default";
    const Rgb shadow = pixelAt(shadowX, 0, 0);

    arena.showShadowVolumes = true;
    drawFrame();
    EXPECT_TRUE(isRed(pixelAt(midX, midY, 0))) << "the volume shows in its own colour";
    // The platform beside the volume is untouched, and the shadow still darkens
    // what shows through at its centre.
    EXPECT_TRUE(isGrey(pixelAt(-20, 0, 10)));
    EXPECT_LE(pixelAt(shadowX, 0, 0)[1], shadow[1] + 1);
}

// The platforms are lit by a material of their own. In a match they have
// always been drawn after the powerups (whose material they took over), so
// that is how they look in every other case too: at start-up, after a ball,
// after the menus.
TEST_F(ArenaDrawTest, PlatformsLookTheSameWhateverWasDrawnBeforeThem) {
    // The points of the platform to compare, from under the light to far out.
    const double xs[] = {0, 8, 16, 24};
    auto platform = [&] {
        std::vector<Rgb> seen;
        for (double x : xs) seen.push_back(pixelAt(x, 0, x / 2));
        return seen;
    };
    applyPowerupBodyMaterial();  // the last material a match frame sets
    drawFrame();
    const std::vector<Rgb> inAMatch = platform();
    ASSERT_GT(inAMatch[3][0], 60) << "the platform should be lit";

    // what was drawn before | the material it leaves
    const struct {
        const char* what;
        void (*setMaterial)();
    } before[] = {
        {"nothing (GL's default material)",
         [] {
             const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
             const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
             glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
             glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
             glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
             glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
             glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
         }},
        {"a ball with the menus' skin material",
         [] {
             const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f}, white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
             glMaterialfv(GL_FRONT, GL_AMBIENT, half);
             glMaterialfv(GL_FRONT, GL_DIFFUSE, half);
             glMaterialfv(GL_FRONT, GL_SPECULAR, white);
             glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
         }},
        {"a material with an emission",
         [] {
             const float glow[4] = {0.3f, 0.1f, 0.0f, 1.0f};
             glMaterialfv(GL_FRONT, GL_EMISSION, glow);
         }},
    };
    for (const auto& b : before) {
        b.setMaterial();
        drawFrame();
        const std::vector<Rgb> seen = platform();
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], inAMatch[i]) << "after " << b.what << ", platform point x = " << xs[i];
    }
}

TEST_F(ArenaDrawTest, SurfacesAreRecompiledOnlyWhenTheWorldChanged) {
    drawFrame();
    const unsigned int list = arena.surfaceList.get();
    ASSERT_NE(list, 0u);
    EXPECT_FALSE(arena.world->changed);
    const Rgb grey = pixelAt(0, 0, 0);

    GlTexture red = solidTexture(4, 4, 255, 0, 0);
    arena.world->surfaces[0]->texture = static_cast<int>(red.get());
    drawFrame();
    EXPECT_EQ(pixelAt(0, 0, 0), grey) << "an unchanged world draws from the compiled list";

    arena.world->changed = true;
    drawFrame();
    const Rgb now = pixelAt(0, 0, 0);
    EXPECT_GT(now[0], now[1] + 40) << "a changed world is compiled again";
    EXPECT_FALSE(arena.world->changed);
}

// A frame that rebuilds the list must look like the frames that replay it:
// every frame of a tilt rebuilds it. Checkered, with texture coordinates no
// plane maps onto the slab, so any other split of its quads shows.
TEST_F(ArenaDrawTest, AFrameThatRebuildsTheSurfacesLooksLikeTheFramesThatReplayThem) {
    std::vector<uint8_t> checks(8 * 8 * 4);
    for (int i = 0; i < 64; ++i) {
        const uint8_t v = ((i % 8) + (i / 8)) % 2 ? 230 : 30;
        for (int c = 0; c < 3; ++c) checks[static_cast<size_t>(i) * 4 + c] = v;
        checks[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    GlTexture checker;
    glBindTexture(GL_TEXTURE_2D, checker.create());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, checks.data());
    FlatSurface& slab = *arena.world->surfaces[0];
    slab.texture = static_cast<int>(checker.get());
    const Vec3 corners[4] = {Vec3::raw(0, 0, 0), Vec3::raw(5, 0, 0), Vec3::raw(9, 7, 0), Vec3::raw(0, 3, 0)};
    for (int k = 0; k < 4; ++k) slab.setTexCoord(k, corners[k]);

    arena.world->changed = true;
    drawFrame();
    const Pixels rebuilt = readPixels(0, 0, 1024, 768);
    drawFrame();
    const Pixels replayed = readPixels(0, 0, 1024, 768);
    size_t differing = 0;
    for (size_t i = 0; i < rebuilt.rgba.size(); i += 4)
        if (std::memcmp(&rebuilt.rgba[i], &replayed.rgba[i], 3) != 0) ++differing;
    EXPECT_EQ(differing, 0u) << "pixels that change when the same surfaces are replayed from the list";
}

TEST_F(ArenaDrawTest, OnlyPlayersWithLivesAreDrawn) {
    // lives, waiting for its spawn point -> ball visible
    const struct {
        int lives;
        bool waiting;
        bool visible;
    } cases[] = {{1, false, true}, {4, false, true}, {0, false, false}, {2, true, false}};
    Player& p = addPlayer(Vec3::raw(-10, 2, 0));
    for (const auto& c : cases) {
        p.lives = c.lives;
        p.waitingToRespawn = c.waiting;
        drawFrame();
        const Rgb top = pixelAt(-10, 4, 0);  // the top of the ball
        EXPECT_EQ(isRed(top), c.visible) << c.lives << " lives, waiting " << c.waiting;
        if (!c.visible) {
            EXPECT_TRUE(isGrey(top)) << "the platform shows where the ball would be";
        }
    }
}

TEST_F(ArenaDrawTest, TheInsideViewBallIsDrawnLastAndTranslucent) {
    // Player 0's blue ball sits between the camera and player 1's red ball.
    Player& viewer = addPlayer(Vec3::raw(0, 21, 20), true);
    addPlayer(Vec3::raw(0, 2, 0));
    viewer.insideView = true;
    // view player, missile view -> red ball seen through the blue one
    const struct {
        int view;
        bool missile;
        bool seeThrough;
    } cases[] = {{0, false, true}, {0, true, false}, {-1, false, false}, {1, false, false}};
    for (const auto& c : cases) {
        drawFrame(c.view, c.missile);
        const Rgb centre = pixelAt(0, 2, 0);
        EXPECT_GT(centre[2], 90) << "view " << c.view << ", missile " << c.missile << ": the blue ball shows";
        EXPECT_EQ(centre[0] > 150, c.seeThrough) << "view " << c.view << ", missile " << c.missile;
    }
}

TEST_F(ArenaDrawTest, EndOfMatchShowsOnlyTheWinnersBall) {
    addPlayer(Vec3::raw(-10, 2, 0));
    addPlayer(Vec3::raw(0, 2, 0));
    arena.matchOver = true;
    arena.winner = 1;
    drawFrame();
    auto centre = project(0, 2, 0);
    Pixels p = readPixels(0, 0, 1024, 768);
    int ballPixels = 0, otherPixels = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const uint8_t* c = p.at(x, y);
            const bool lit = c[0] != 0 || c[1] != 0 || c[2] != 0;
            const bool nearWinner = std::abs(x - centre[0]) < 60 && std::abs(y - centre[1]) < 60;
            (nearWinner ? ballPixels : otherPixels) += lit;
        }
    }
    EXPECT_GT(ballPixels, 200) << "the winner's ball";
    EXPECT_EQ(otherPixels, 0) << "no platform, no other ball, no shadow (the sky here is empty)";
}

TEST_F(ArenaDrawTest, ScreenshotOfHudOverAScene) {
    arena.skyBox.loadDefault();
    addPlayer(Vec3::raw(-8, 2, 5));
    addPlayer(raisedBall);
    arena.players[0]->missiles = 3;
    arena.players[1]->lives = 2;
    Hud hud;
    hud.show(&arena.players);
    hud.setup(2);
    drawFrame();
    hud.drawFullWindow();
    saveScreenshot("hud_over_scene.png");
    // The HUD's label sits over the scene at the bottom left.
    Pixels p = readPixels(20, 80, 60, 20);
    int cyan = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) cyan += p.at(x, y)[1] > 200 && p.at(x, y)[2] > 200 && p.at(x, y)[0] > 120;
    EXPECT_GT(cyan, 30);
}

}  // namespace
