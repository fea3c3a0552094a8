// The missile exhaust: a ring buffer of 50 particles, colours recomputed each emission.

#include <gtest/gtest.h>

#include <cstdlib>

#include "arena/arena.h"
#include "effects/missile_particle_effects.h"
#include "effects/particle_effects.h"
#include "powerups/missile.h"
#include "support/fake_clock.h"

namespace {

// A seed whose first draw gives an emission count of 0.
unsigned seedForNoEmission() {
    // The truncated product is 0 when the draw is below 0.02, so the search soon ends. It uses up
    // random draws on the way, so a caller must seed again with the result to get that first draw
    // back.
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        if (static_cast<int>(randomUnit() * 50.0) == 0) return seed;
    }
}

// Sets theArena to null for the length of each test and puts the old value back afterwards, so
// nothing carries over to other tests. The clock starts at 2000.0, which is why absolute times are
// checked against 2000 while elapsed counts from zero.
class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = theArena;
        theArena = nullptr;  // the missile keeps its own trail
    }
    void TearDown() override { theArena = saved; }
    Arena* saved = nullptr;
    FakeClock clock{2000.0};
};

TEST_F(TrailTest, ResetDropsEverythingAndRestartsTheClock) {
    Missile m(Vec3::raw(1, 2, 3));
    MissileParticleEffects& t = *m.trail;
    EXPECT_TRUE(t.allocated);
    EXPECT_EQ(t.liveCount, 0);
    EXPECT_DOUBLE_EQ(t.startTime, 2000.0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(t.startTimes[static_cast<size_t>(i)], 0.0f);
    t.release();
    EXPECT_FALSE(t.allocated);
    EXPECT_EQ(t.positions, nullptr);
    t.emitStep();  // harmless without arrays
    t.reinitialise();
    EXPECT_TRUE(t.allocated);
}

TEST_F(TrailTest, AtMostFiftyParticlesAndTheFiftyFirstOverwritesSlotZero) {
    std::srand(4);
    Missile m{Vec3()};
    MissileParticleEffects& t = *m.trail;
    int total = 0;
    bool wrapped = false;
    for (int step = 1; step < 100 && !wrapped; ++step) {
        clock.advance(0.02);
        // The step number serves as a tag: a slot's x coordinate later tells in which step it was
        // written.
        m.position = Vec3::raw(step, 0, 0);
        const int before = t.cursor;
        t.emitStep();
        // Undoes the wrap of the ring: from cursor 45 to cursor 3, 3 + 50 - 45 = 8 particles were
        // added. An unchanged cursor counts as none.
        const int added = t.cursor >= before ? t.cursor - before : t.cursor + 50 - before;
        total += added;
        ASSERT_LE(t.liveCount, 50);
        EXPECT_EQ(t.liveCount, std::min(total, 50));
        if (total > 50) {
            wrapped = true;
            EXPECT_EQ(t.positions[0], static_cast<float>(step)) << "slot 0 holds the 51st particle";
            EXPECT_GE(t.startTimes[0], t.elapsed - 0.1f);
        }
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(TrailTest, EmitsAtMostOncePerHundredthOfASecond) {
    Missile m{Vec3()};
    MissileParticleEffects& t = *m.trail;
    // 0.005 s is under the limit, so this call must leave both times alone. The next one then sees
    // the full 0.015 s since the start, not just the last 0.01 s.
    clock.advance(0.005);
    t.emitStep();
    EXPECT_DOUBLE_EQ(t.lastEmitTime, 2000.0);
    EXPECT_EQ(t.elapsed, 0.0f);
    clock.advance(0.01);
    t.emitStep();
    EXPECT_DOUBLE_EQ(t.lastEmitTime, 2000.015);
    EXPECT_FLOAT_EQ(t.elapsed, 0.015f);
}

TEST_F(TrailTest, ParticlesStreamBackAtHalfTheMissileSpeed) {
    std::srand(seedForNoEmission() + 1);
    Missile m{Vec3()};
    m.velocity = Vec3::raw(40, 0, 0);
    m.position = Vec3::raw(5, 6, 7);
    MissileParticleEffects& t = *m.trail;
    // A step may draw a count of 0, so a few tries are allowed until something is emitted.
    for (int i = 0; i < 5 && t.liveCount == 0; ++i) {
        clock.advance(0.02);
        t.emitStep();
    }
    ASSERT_GT(t.liveCount, 0);
    for (int i = 0; i < t.liveCount; ++i) {
        // Positions and velocities take three floats per particle and colours four, so index 1 of
        // a group is y in the former and green in the latter.
        const float* v = &t.velocities[static_cast<size_t>(i) * 3];
        // Half of the missile's 40, reversed, is -20; the 6 on either side is the random scatter.
        EXPECT_GE(v[0], -20.0f - 6.0f);
        EXPECT_LE(v[0], -20.0f + 6.0f);
        EXPECT_LE(std::abs(v[1]), 6.0f);
        EXPECT_EQ(t.positions[static_cast<size_t>(i) * 3 + 1], 6.0f);
        EXPECT_EQ(t.colours[static_cast<size_t>(i) * 4 + 1], 1.0f) << "a new particle is yellow";
    }
}

TEST_F(TrailTest, AStepThatDrawsNoParticleStillAdvancesClockAndColours) {
    std::srand(4);
    Missile m{Vec3()};
    MissileParticleEffects& t = *m.trail;
    while (t.liveCount == 0) {
        clock.advance(0.02);
        t.emitStep();
    }
    const int live = t.liveCount;
    const int cursor = t.cursor;
    const float g0 = t.colours[1];
    // Seeded right before the step, so that its first draw is the one that yields no particles.
    std::srand(seedForNoEmission());
    clock.advance(0.05);
    t.emitStep();
    EXPECT_EQ(t.liveCount, live) << "n = 0 emits nothing";
    EXPECT_EQ(t.cursor, cursor);
    EXPECT_DOUBLE_EQ(t.lastEmitTime, clock.value());
    EXPECT_FLOAT_EQ(t.elapsed, static_cast<float>(clock.value() - 2000.0));
    EXPECT_LT(t.colours[1], g0) << "the colour moves on towards red";
    // Age of slot 0 as a fraction of 0.1 s. An age of 0.05 s gives x = 0.5, so green is 0.5 and
    // alpha 1 - 0.375 = 0.625. x is not clamped here, so the expected values keep falling for
    // older particles.
    const float x = (t.elapsed - t.startTimes[0]) / 0.1f;
    EXPECT_NEAR(t.colours[1], 1.0f - x, 1e-5) << "green runs from 1 to 0 over 0.1 s and beyond";
    EXPECT_NEAR(t.colours[3], 1.0f - 0.75f * x, 1e-5);
}

TEST_F(TrailTest, DestroyingEitherSideLeavesNoDanglingPointer) {
    auto m = std::make_unique<Missile>(Vec3());
    MissileParticleEffects* t = m->trail;
    // A trail owned elsewhere and destroyed first unhooks itself from the missile.
    auto other = std::make_unique<MissileParticleEffects>(m.get());
    // The missile now points at a trail that the test owns, and the reset below destroys that
    // trail while the missile is still alive.
    m->trail = other.get();
    other.reset();
    EXPECT_EQ(m->trail, nullptr);
    m.reset();  // must not touch the destroyed trail
    (void)t;
}

}  // namespace
