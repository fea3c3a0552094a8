// Drawing the powerups: lists built at the first draw, balanced matrix stacks,
// and something on screen where the powerup lies. Eye at the origin, looking down -z.

#include <GL/glew.h>
#include <GL/glu.h>

#include "arena/arena.h"
#include "gfx/clock.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "powerups/big_ball.h"
#include "powerups/fast_ball.h"
#include "powerups/missile.h"
#include "support/gl_context.h"
#include "support/powerups_plain_program.h"

namespace {

class PowerupDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        usePlainPerspectiveView();
        savedArena = theArena;
        theArena = &arena;
    }
    void TearDown() override {
        theArena = savedArena;
        glUseProgramObjectARB(0);
    }

    int stackDepth() {
        GLint d = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d);
        return d;
    }
    // Draws p on a cleared screen; true when anything lit the window centre.
    bool drawsAtCentre(Powerup& p) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const int depth = stackDepth();
        p.draw();
        EXPECT_EQ(stackDepth(), depth) << "draw must leave the matrix stack as it found it";
        Pixels px = readPixels(512 - 20, 384 - 20, 40, 40);
        for (size_t i = 0; i < px.rgba.size(); i += 4)
            if (px.rgba[i] + px.rgba[i + 1] + px.rgba[i + 2] > 60) return true;
        return false;
    }

    Arena arena;
    Arena* savedArena = nullptr;
};

TEST_F(PowerupDraw, IdlePowerupsShowTheirGlowAndBody) {
    BigBall big(Vec3::raw(0, 0, -20));
    FastBall fast(Vec3::raw(0, 0, -20));
    Missile missile(Vec3::raw(0, 0, -20));
    EXPECT_FALSE(big.glowLods[0].list) << "nothing is built before the first draw";
    for (Powerup* p : {static_cast<Powerup*>(&big), static_cast<Powerup*>(&fast), static_cast<Powerup*>(&missile)}) {
        EXPECT_TRUE(drawsAtCentre(*p)) << "type " << p->typeIndex;
        for (const QuadricList& lod : p->glowLods) EXPECT_TRUE(lod.list);
    }
    EXPECT_TRUE(big.bodyList);
    EXPECT_TRUE(missile.bodyLods[9].list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PowerupDraw, OwnedPowerupsDrawNoGlow) {
    arena.addPlayer(0);
    Player& pl = *arena.players[0];
    pl.ball->setPosition(Vec3::raw(0, 0, -20));
    BigBall big(Vec3::raw(0, 0, -20));
    Missile missile(Vec3::raw(0, 0, -20));
    big.update(theArena, frameTime);
    missile.update(theArena, frameTime);
    ASSERT_EQ(big.owner, &pl);
    ASSERT_EQ(missile.owner, &pl);
    EXPECT_FALSE(drawsAtCentre(big)) << "the big ball's item vanishes once taken";
    EXPECT_FALSE(drawsAtCentre(missile)) << "a carried missile is not drawn";
}

// Flight directions, including straight along -z where the cone has no
// rotation axis: the missile must still be drawn, pointing away.
TEST_F(PowerupDraw, FlyingMissileIsDrawnInEveryDirection) {
    arena.addPlayer(0);
    const Vec3 directions[] = {Vec3::raw(40, 0, 0), Vec3::raw(0, 0, 40), Vec3::raw(0, 0, -40),
                               Vec3::raw(0, 40, 0), Vec3::raw(10, -20, 30)};
    for (const Vec3& v : directions) {
        Missile m(Vec3::raw(0, 0, -20));
        m.owner = arena.players[0].get();
        m.flying = true;
        m.velocity = v;
        EXPECT_TRUE(drawsAtCentre(m)) << "velocity " << v.x << ", " << v.y << ", " << v.z;
        const int depth = stackDepth();
        m.drawShadowVolume(arena.lightPosition());
        EXPECT_EQ(stackDepth(), depth);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PowerupDraw, FastBallTrailLeavesTheStackBalanced) {
    arena.addPlayer(0);
    Player& pl = *arena.players[0];
    FastBall fast(pl.ball->position);
    fast.update(theArena, frameTime);
    ASSERT_EQ(fast.owner, &pl);
    pl.ball->draw(false);  // the ball is drawn before the powerups and builds its lists
    const int depth = stackDepth();
    fast.draw();
    EXPECT_EQ(stackDepth(), depth);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
