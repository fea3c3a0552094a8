// The particle base: its fixed wall-clock step, emission into free slots,
// ageing in single precision, key frames and the billboard frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "effects/particle_effects.h"
#include "support/fake_clock.h"

namespace {

// Starts every particle in its first step (like the game's one-shot effects).
class AllAtOnce : public ParticleEffects {
public:
    // The emission count handed to the base is 0, since the override below decides how many
    // particles start.
    AllAtOnce(int capacity, float lifetime, float duration)
        : ParticleEffects(capacity, 0, lifetime, duration, Vec3(), Vec3()) {}
    // Asks for the whole capacity on the first call and for nothing afterwards, so all particles
    // share one age and the tests can follow particles[0] for the rest.
    int particlesToStart() override {
        if (started) return 0;
        started = true;
        return capacity;
    }
    bool started = false;
};

int aliveCount(const ParticleEffects& e) {
    int n = 0;
    for (const Particle& p : e.particles) n += p.alive ? 1 : 0;
    return n;
}

// One fixed step: moves the fake clock past the step length and steps once.
void tick(FakeClock& clock, ParticleEffects& e) {
    clock.advance(0.06);
    e.step();
}

TEST(ParticleClock, AtMostOneStepPerCallAndNoCatchUp) {
    FakeClock clock(500.0);
    ParticleEffects e(4, 1, 10.0f, 10.0f, Vec3(), Vec3());
    e.step();
    EXPECT_EQ(aliveCount(e), 0) << "stepped before 0.05 s had passed";
    clock.advance(0.05);  // just short of the widened single-precision 0.05
    e.step();
    EXPECT_EQ(aliveCount(e), 0) << "0.05 s is below the step length 0.05000000074505806";

    // 1.05 s have now passed since the last step. The first call uses up the whole gap by moving
    // lastStepTime to the present, so the two calls after it find no time to spend.
    clock.advance(1.0);  // a very slow frame: twenty steps' worth of time
    e.step();
    e.step();
    e.step();
    EXPECT_EQ(aliveCount(e), 1) << "a slow frame must give one step, not a catch-up";
    // Emission time shrinks by one step length, to about 9.95, while elapsed takes in the full
    // 1.05 s of wall-clock time.
    EXPECT_FLOAT_EQ(e.remaining, static_cast<float>(10.0f - e.stepLength));
    EXPECT_FLOAT_EQ(e.elapsed, 1.05f);
    EXPECT_DOUBLE_EQ(e.lastStepTime, 501.05);
}

TEST(ParticleClock, LifetimeTwoDiesAtItsFortyFirstAgeingAndEffectEndsInStep43) {
    FakeClock clock;
    AllAtOnce e(8, 2.0f, 2.0f);
    tick(clock, e);
    ASSERT_EQ(aliveCount(e), 8);
    EXPECT_EQ(e.particles[0].life, 2.0f) << "a particle is not aged in the step that starts it";
    // Steps 2 to 41 are 40 ageings. On paper 40 times 0.05 s uses up the 2.0 s, but rounding in
    // single precision leaves a remainder above zero, so it takes one more ageing to kill the
    // particles.
    for (int s = 2; s <= 41; ++s) {
        tick(clock, e);
        ASSERT_EQ(aliveCount(e), 8) << "particles died early, in step " << s;
    }
    EXPECT_GT(e.particles[0].life, 0.0f) << "after 40 ageings a tiny positive life remains";
    tick(clock, e);  // step 42: 41st ageing
    EXPECT_EQ(aliveCount(e), 0) << "particles should die at their 41st ageing";
    EXPECT_FALSE(e.isFinished()) << "finished is only noticed by the next step";
    tick(clock, e);  // step 43
    EXPECT_TRUE(e.isFinished());
}

TEST(ParticleEmission, NoEmitCountStartsNothingAndFinishesOnceDurationRunsOut) {
    FakeClock clock;
    ParticleEffects e(4, 0, 1.0f, 0.5f, Vec3(), Vec3());
    int steps = 0;
    while (!e.isFinished() && steps < 50) {
        // Read before the tick because the end is decided on the time left when a step begins: the
        // step that uses up the last of it does not finish the effect, the next one does.
        float before = e.remaining;
        tick(clock, e);
        ++steps;
        EXPECT_EQ(aliveCount(e), 0);
        EXPECT_EQ(e.isFinished(), before <= 0.0f) << "step " << steps << " with " << before << " s left";
    }
    EXPECT_TRUE(e.isFinished());
    // Ten steps of 0.05 s plus the one that notices the end give 11; the upper limit of 12 leaves
    // room for a rounding remainder.
    EXPECT_GE(steps, 11) << "0.5 s of emission lasts ten steps";
    EXPECT_LE(steps, 12);
}

TEST(ParticleEmission, RequestsBeyondTheFreeSlotsAreDropped) {
    FakeClock clock;
    // Asks for 3 per step with 5 slots: the second step has room for only 2 and the third for
    // none. Lifetimes of 100 s keep any slot from coming free in between.
    ParticleEffects e(5, 3, 100.0f, 100.0f, Vec3(), Vec3());
    tick(clock, e);
    EXPECT_EQ(aliveCount(e), 3);
    tick(clock, e);
    EXPECT_EQ(aliveCount(e), 5) << "only the two free slots are filled";
    tick(clock, e);
    EXPECT_EQ(aliveCount(e), 5);
}

TEST(ParticleEmission, FreedSlotsAreReusedFirstFreeFirst) {
    FakeClock clock;
    ParticleEffects e(3, 1, 100.0f, 100.0f, Vec3::raw(1, 2, 3), Vec3::raw(0, 10, 0));
    for (int i = 0; i < 3; ++i) tick(clock, e);
    ASSERT_EQ(aliveCount(e), 3);
    // Killed by hand so that slot 1 is the only free one, with living particles on both sides of
    // it.
    e.particles[1].alive = false;
    tick(clock, e);
    EXPECT_TRUE(e.particles[1].alive);
    EXPECT_EQ(e.particles[1].position, Vec3::raw(1, 2, 3)) << "a new particle starts at the origin";
    // The oldest moved 0.05 s at 10 units/s per ageing: three ageings.
    EXPECT_NEAR(e.particles[0].position.y, 2.0 + 3 * 10 * e.stepLength, 1e-12);
}

TEST(ParticleKeys, OneKeyHoldsAllLifeAndTwoKeysInterpolate) {
    FakeClock clock;
    ParticleEffects e(1, 1, 1.0f, 0.05f, Vec3(), Vec3());
    // The first list holds the values and the second their places in the particle's life, from 0
    // at birth to 1 at death.
    e.setSizeKeys({Vec3::raw(0.7, 0.7, 0.7)}, {0.0f});
    e.setColourKeys({Color(0.0, 0.0, 0.0, 0.0), Color(1.0, 0.5, 0.0, 1.0)}, {0.0f, 1.0f});
    tick(clock, e);
    ASSERT_TRUE(e.particles[0].alive);
    EXPECT_EQ(e.particles[0].size, Vec3::raw(0.7, 0.7, 0.7));
    EXPECT_DOUBLE_EQ(e.particles[0].colour.a, 0.0) << "a new particle starts at the first key";
    for (int s = 0; s < 10; ++s) tick(clock, e);  // ten ageings: half the life
    const Particle& p = e.particles[0];
    EXPECT_EQ(p.size, Vec3::raw(0.7, 0.7, 0.7)) << "one size key: the size never changes";
    // At half of the life each channel lies midway between its two keys: red 0 to 1 gives 0.5,
    // green 0 to 0.5 gives 0.25. The tolerance allows for life being kept in single precision.
    EXPECT_NEAR(p.colour.r, 0.5, 1e-5);
    EXPECT_NEAR(p.colour.g, 0.25, 1e-5);
    EXPECT_NEAR(p.colour.a, 0.5, 1e-5);
}

// Eye positions round an anchor, including eyes level with it along z,
// where the plane cannot be solved for z.
TEST(Billboard, RightAndUpAreUnitAndAcrossTheLineOfSight) {
    struct Case {
        const char* name;
        Vec3 anchor;
        Vec3 eye;
    };
    const Case cases[] = {
        {"general", Vec3::raw(1, 2, 3), Vec3::raw(-20, 40, 70)},
        {"along z", Vec3::raw(0, 0, 0), Vec3::raw(0, 0, 50)},
        {"level along z, off in x", Vec3::raw(0, 5, 3), Vec3::raw(40, 5, 3)},
        {"level along z, off in y", Vec3::raw(2, 0, 7), Vec3::raw(2, -30, 7)},
        {"level along z, diagonal", Vec3::raw(5, 5, 5), Vec3::raw(25, 25, 5)},
    };
    // One fixed seed and twenty repeats per case: whatever the frame takes from random draws is
    // tried many times, yet the same way in each run.
    std::srand(7);
    for (const Case& c : cases) {
        for (int rep = 0; rep < 20; ++rep) {
            Vec3 view, right, up;
            billboardFrame(c.anchor, c.eye, view, right, up);
            // From the anchor to the eye, which is also the way view must point: the dot product
            // would be -1 if it were reversed.
            Vec3 sight = subRaw(c.eye, c.anchor);
            sight.normalize();
            EXPECT_NEAR(dot(view, sight), 1.0, 1e-12) << c.name;
            EXPECT_NEAR(right.length(), 1.0, 1e-9) << c.name;
            EXPECT_NEAR(up.length(), 1.0, 1e-9) << c.name;
            // With the unit lengths above, the three zero products make view, right and up
            // mutually perpendicular. Which way round right and up turn is not checked.
            EXPECT_NEAR(dot(right, view), 0.0, 1e-9) << c.name;
            EXPECT_NEAR(dot(up, view), 0.0, 1e-9) << c.name;
            EXPECT_NEAR(dot(up, right), 0.0, 1e-9) << c.name;
        }
    }
}

}  // namespace
