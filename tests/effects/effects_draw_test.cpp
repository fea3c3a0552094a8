// What the effects put on screen: camera-facing quads, and nothing from a
// trail whose missile is gone. The eye is the origin (no Game), looking down -z.

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdlib>

#include "arena/arena.h"
#include "effects/missile_particle_effects.h"
#include "effects/particle_effects.h"
#include "effects/smoke_particle_effects.h"
#include "powerups/missile.h"
#include "support/fake_clock.h"
#include "support/gl_context.h"
#include "support/powerups_plain_program.h"

namespace {

// Sets up a plain view for drawing effects and measures how bright the middle of the window gets.
// Depth writes are off, so one draw leaves no depth to reject the next, and the tests clear only
// colour in between. The global arena pointer is set to null for the test and restored afterwards.
class EffectsDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        usePlainPerspectiveView();
        glDepthMask(GL_FALSE);
        savedArena = theArena;
        theArena = nullptr;
    }
    void TearDown() override {
        theArena = savedArena;
        glUseProgramObjectARB(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Brightest red+green+blue in a square around the centre of the window.
    int centreBrightness() {
        // The square is centred in the 1024 x 768 window. The maximum tolerates sprites slightly
        // off centre, and a result of 0 means that the entire square is black; pure white gives
        // 765.
        Pixels px = readPixels(512 - 40, 384 - 40, 80, 80);
        int best = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) best = std::max(best, px.at(x, y)[0] + px.at(x, y)[1] + px.at(x, y)[2]);
        return best;
    }
    Arena* savedArena = nullptr;
    // The stepping calls take no time argument, so the tests advance this clock before each step.
    FakeClock clock;
};

TEST_F(EffectsDraw, ParticlesAreDrawnAsQuadsAtTheirPositions) {
    ParticleEffects e(2, 1, 10.0f, 10.0f, Vec3::raw(0, 0, -20), Vec3());
    // The size key is half the side: 1 gives the 2 x 2 sprite expected below.
    e.setSizeKeys({Vec3::raw(1, 1, 1)}, {0.0f});
    e.setColourKeys({Color(1.0, 1.0, 1.0, 1.0)}, {0.0f});
    glClear(GL_COLOR_BUFFER_BIT);
    e.draw();
    EXPECT_EQ(centreBrightness(), 0) << "nothing alive, nothing drawn";
    clock.advance(0.1);
    e.step();
    glClear(GL_COLOR_BUFFER_BIT);
    e.draw();
    EXPECT_GT(centreBrightness(), 600) << "one white 2 x 2 sprite 20 units ahead";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EffectsDraw, SmokeDarkensWhatLiesBehind) {
    SmokeParticleEffects s(Vec3::raw(0, -0.5, -20));
    clock.advance(0.1);
    s.step();
    // On black, smoke that merely added light could not be told from smoke that covers, so the
    // background is white.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.draw();
    Pixels px = readPixels(512, 384, 1, 1);
    glClearColor(0, 0, 0, 0);
    EXPECT_LT(px.at(0, 0)[0], 200) << "normal alpha blending greys a white background";
}

TEST_F(EffectsDraw, TrailIsDrawnUntilItsMissileIsGone) {
    // A fixed seed makes the random part of the trail repeatable from run to run.
    std::srand(4);
    auto missile = std::make_unique<Missile>(Vec3::raw(0, 0, -20));
    // The trail outlives its missile, as the arena keeps it in a match.
    std::unique_ptr<MissileParticleEffects> kept = missile->takeTrail();
    ASSERT_NE(kept, nullptr);
    MissileParticleEffects& trail = *kept;
    missile->flying = true;
    // The number of steps until the first particle is not assumed; the loop runs until one is
    // alive.
    while (trail.liveCount == 0) {
        clock.advance(0.02);
        trail.emitStep();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glClear(GL_COLOR_BUFFER_BIT);
    trail.draw();
    EXPECT_GT(centreBrightness(), 200) << "the fresh exhaust is yellow";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    missile.reset();
    ASSERT_TRUE(trail.missileGone);
    // Particles are still alive here, so the black window must come from the missile being gone
    // and not from an empty trail.
    ASSERT_GT(trail.liveCount, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    trail.draw();
    EXPECT_EQ(centreBrightness(), 0) << "a gone trail is never drawn";
}

// This trail still has its missile but was never stepped, so it covers drawing with no particles
// at all.
TEST_F(EffectsDraw, AnEmptyTrailDrawsNothingWithoutError) {
    Missile missile(Vec3::raw(0, 0, -20));
    glClear(GL_COLOR_BUFFER_BIT);
    missile.trail->draw();
    EXPECT_EQ(centreBrightness(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
