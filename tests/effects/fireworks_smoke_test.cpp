// Fireworks (rocket, burst, hang, fall, fade) and smoke puffs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/sound.h"
#include "effects/fireworks_particle_effects.h"
#include "effects/smoke_particle_effects.h"
#include "support/fake_clock.h"

namespace {

// The listener is a free function, so it has nowhere of its own to keep what it hears and writes
// to this shared list instead. Entries stay in order of arrival, which lets a test compare sizes
// before and after a step and read the first volume from heard[0].
std::vector<std::pair<Effect, int>> heard;
void listen(Effect e, int volume) { heard.emplace_back(e, volume); }

// Ties the listener to a scope: the constructor empties the list before hooking listen in, and the
// destructor unhooks it. Declare one per run, before the effect steps, or sounds from an earlier
// seed would be counted again.
struct SoundLog {
    SoundLog() {
        heard.clear();
        setEffectListener(&listen);
    }
    ~SoundLog() { setEffectListener(nullptr); }
    int count(Effect e) const {
        int n = 0;
        for (auto& h : heard) n += h.first == e ? 1 : 0;
        return n;
    }
};

// 0.06 s is a little more than the 0.05 s step length, so each call gives the effect exactly one
// step and the tests can count steps by counting calls.
void tick(FakeClock& clock, ParticleEffects& e) {
    clock.advance(0.06);
    e.step();
}

const Particle* firstAlive(const ParticleEffects& e) {
    for (const Particle& p : e.particles)
        if (p.alive) return &p;
    return nullptr;
}

// Follows one effect from launch to end for five seeds, noting the step of the burst and the step
// of the sound, and compares the two after the loop.
TEST(Fireworks, RisesBurstsOnceWithItsSoundAndFinishes) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        std::srand(seed);
        FakeClock clock;
        SoundLog sounds;
        FireworksParticleEffects f(2.0f, Vec3::raw(10, 0, -5));
        tick(clock, f);
        const Particle* p = firstAlive(f);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->velocity, f.launchVelocity) << "seed " << seed;
        EXPECT_DOUBLE_EQ(p->size.x, 0.05);
        EXPECT_DOUBLE_EQ(p->colour.g, 1.0) << "the rocket is white";

        // steps starts at 1 because the tick that launched the rocket is already the first step.
        // The value -1 means "not seen yet", so a burst or sound that never comes fails the checks
        // below.
        int burstStep = -1, soundStep = -1, steps = 1;
        // The limit of 100 turns an effect that never finishes into a failed check instead of an
        // endless loop.
        while (!f.isFinished() && steps < 100) {
            // Taken before the tick, so that a sound heard in this step can be tied to a burst
            // that began in an earlier one.
            bool wasBursting = f.bursting;
            size_t before = heard.size();
            tick(clock, f);
            ++steps;
            if (f.bursting && burstStep < 0) {
                burstStep = steps;
                // The burst throws every spark out at burstSpeed, in the burst colour.
                for (const Particle& q : f.particles) {
                    if (!q.alive) continue;
                    ASSERT_NEAR(q.velocity.length(), f.burstSpeed, 1e-3);
                    ASSERT_GE(q.colour.r + q.colour.g + q.colour.b, 1.0) << "sparks take the burst colour";
                }
            }
            if (heard.size() > before && soundStep < 0) {
                soundStep = steps;
                EXPECT_TRUE(wasBursting);
            }
        }
        EXPECT_TRUE(f.isFinished()) << "seed " << seed << " never finished";
        EXPECT_LE(steps, 44);
        ASSERT_GT(burstStep, 0) << "seed " << seed << " never burst";
        // 40 % of 2.0 s is 0.8 s, or sixteen steps of 0.05 s; the bound of 18 lies just after
        // them.
        EXPECT_GE(burstStep, 18) << "the burst waits until 40 % of the emission time is used";
        EXPECT_EQ(soundStep, burstStep + 1) << "the burst is heard one step after it";
        EXPECT_EQ(sounds.count(Effect::FireworksExplode), 1);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0].second, 96);
    }
}

TEST(Fireworks, BurstColourHasOneFullOneRandomAndOneEmptyChannel) {
    std::srand(11);
    FakeClock clock;
    FireworksParticleEffects f(2.0f, Vec3());
    for (int i = 0; i < 30; ++i) {
        tick(clock, f);
        const Color& c = f.burstColour;
        // Each comparison adds 0 or 1. The checks ask for at least one full and one empty channel,
        // not exactly one, because the random channel may itself land on 0 or 1.
        int full = (c.r == 1.0) + (c.g == 1.0) + (c.b == 1.0);
        int empty = (c.r == 0.0) + (c.g == 0.0) + (c.b == 0.0);
        EXPECT_GE(full, 1);
        EXPECT_GE(empty, 1);
        EXPECT_DOUBLE_EQ(c.a, 1.0);
    }
}

// A burst decided with less than 0.45 of the emission time left: the sparks
// must fall from the next step on, never stop in mid-air.
TEST(Fireworks, LateBurstNeverHangs) {
    std::srand(3);
    FakeClock clock;
    FireworksParticleEffects f(2.0f, Vec3());
    tick(clock, f);
    f.remaining = 0.8f;  // r = 0.4
    int steps = 0;
    while (!f.bursting && steps < 200) {
        tick(clock, f);
        ++steps;
    }
    ASSERT_TRUE(f.bursting);
    // Holds one entry per slot, dead ones included, so that vy[i] belongs to f.particles[i] in the
    // loop below.
    std::vector<double> vy;
    for (const Particle& p : f.particles) vy.push_back(p.velocity.y);
    for (int s = 0; s < 5 && firstAlive(f) != nullptr; ++s) {
        tick(clock, f);
        for (size_t i = 0; i < f.particles.size(); ++i) {
            const Particle& p = f.particles[i];
            if (!p.alive) continue;
            ASSERT_EQ(p.velocity.x, 0.0) << "spark " << i << " after-burst step " << s;
            ASSERT_EQ(p.velocity.z, 0.0);
            ASSERT_NE(p.velocity, Vec3()) << "spark " << i << " hangs";
            ASSERT_LE(p.velocity.y, vy[i]) << "spark " << i << " should drop faster each step";
            // Moves the reference on, so each step is compared with the one before it and not with
            // the burst.
            vy[i] = p.velocity.y;
        }
    }
}

TEST(Smoke, PuffsStartNearTheirPointAndNeverChangeSize) {
    std::srand(5);
    FakeClock clock;
    const Vec3 at = Vec3::raw(30, 7, -12);
    SmokeParticleEffects s(at);
    tick(clock, s);
    std::vector<Vec3> sizes;
    int exactlyTwo = 0;
    for (const Particle& p : s.particles) {
        ASSERT_TRUE(p.alive) << "all 75 puffs start in the first step";
        EXPECT_LE(std::abs(p.position.x - at.x), 2.0);
        EXPECT_LE(std::abs(p.position.z - at.z), 2.0);
        EXPECT_GE(p.position.y, at.y);
        EXPECT_LE(p.position.y, at.y + 1.0);
        EXPECT_GE(p.size.x, 2.0);
        EXPECT_LE(p.size.x, 4.0);
        // Counted by exact equality; the limits of 15 and 60 out of 75 lie far to either side of
        // half, so the check does not depend on the exact draws.
        exactlyTwo += p.size.x == 2.0;
        EXPECT_GE(p.life, 0.75f * 0.75f);
        EXPECT_LE(p.life, 0.75f);
        sizes.push_back(p.size);
    }
    EXPECT_GT(exactlyTwo, 15) << "about half of the puffs are exactly 2";
    EXPECT_LT(exactlyTwo, 60);

    int steps = 1;
    while (!s.isFinished() && steps < 30) {
        tick(clock, s);
        ++steps;
        for (size_t i = 0; i < s.particles.size(); ++i) ASSERT_EQ(s.particles[i].size, sizes[i]) << "step " << steps;
    }
    EXPECT_TRUE(s.isFinished());
    // A full life of 0.75 s lasts 15 ageings of 0.05 s. With the step that starts the puffs and
    // the one that notices the end, that makes 1 + 15 + 1 = 17.
    EXPECT_LE(steps, 17) << "puffs are gone after at most 15 ageings";
}

TEST(Smoke, FadesByItsKeysAndJittersOnlySideways) {
    std::srand(9);
    FakeClock clock;
    SmokeParticleEffects s{Vec3()};
    tick(clock, s);
    std::vector<double> vy;
    for (const Particle& p : s.particles) vy.push_back(p.velocity.y);
    tick(clock, s);
    for (size_t i = 0; i < s.particles.size(); ++i) {
        const Particle& p = s.particles[i];
        EXPECT_EQ(p.velocity.y, vy[i]) << "the jitter leaves the rise alone";
        EXPECT_NEAR(p.colour.r, 0.4, 1e-12);
        EXPECT_NEAR(p.colour.a, 0.5, 1e-12) << "full alpha until three quarters of the lifetime";
    }
    // Brings the total to 15 steps, or 14 ageings: 0.7 s have passed, beyond three quarters of
    // even the longest life of 0.75 s. Puffs that began with less life may already be dead, hence
    // the skip below.
    for (int k = 0; k < 13; ++k) tick(clock, s);
    for (const Particle& p : s.particles) {
        if (!p.alive) continue;
        EXPECT_LT(p.colour.a, 0.5) << "old puffs fade towards 0.15";
        EXPECT_GE(p.colour.a, 0.15 - 1e-9);
    }
}

}  // namespace
