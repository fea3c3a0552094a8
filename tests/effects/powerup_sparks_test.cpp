// Pickup sparks: four sparks on a spiral round the ball, with comet tails.

#include <gtest/gtest.h>

#include <cmath>

#include "players/player.h"
#include "bodies/sphere.h"
#include "effects/powerup_particle_effects.h"
#include "support/fake_clock.h"

namespace {

constexpr double pi = 3.14159265358979;

void tick(FakeClock& clock, ParticleEffects& e) {
    clock.advance(0.06);
    e.step();
}

// Leaves out y, because the sparks climb while they circle and only their distance from the
// vertical axis through the ball is wanted.
double horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Orbit radius of the spiral at progress c for a ball of radius r.
double orbit(double r, float c) {
    double rho = r * 1.04f;
    // Constant up to progress 0.8, then a straight line down to zero at 1. The two parts meet: at
    // 0.8 the factor is 0.2 * 0.5 * 10 = 1, and at 0.9 it is 0.5.
    return c > 0.8f ? (1.0f - c) * 0.5 * 10.0 * rho : rho;
}

TEST(PowerupSparks, FourSparksStartBlueRedBlueRedAroundTheBall) {
    FakeClock clock;
    Player player(0);
    // With the centre at height 2 and a radius of 2 the ball's lowest point is at 0, so the
    // expected spark height is just the 0.25 offset.
    player.ball->setPosition(Vec3::raw(10, 2, -4));
    PowerupParticleEffects e(2.0f, 8.0f, 32.0f, player.ball.get(), 0.5f);
    tick(clock, e);
    for (int i = 0; i < 4; ++i) {
        const Particle& p = e.particles[static_cast<size_t>(i)];
        ASSERT_TRUE(p.alive);
        // The four sparks start a quarter turn apart: 0, pi/2, pi and 3 pi/2.
        EXPECT_NEAR(p.phase, i * pi / 2, 1e-6);
        EXPECT_EQ(p.colour.b, i % 2 == 0 ? 1.0 : 0.0) << "spark " << i;
        EXPECT_EQ(p.colour.r, i % 2 == 0 ? 0.0 : 1.0) << "spark " << i;
        EXPECT_NEAR(p.position.y, 0.25, 1e-6) << "0.25 above the lowest point of the ball";
        EXPECT_NEAR(horizontalDistance(p.position, player.ball->position), 2 * 1.04f, 1e-6);
        EXPECT_EQ(p.size, Vec3::raw(0.5, 0.5, 0.5));
    }
    int steps = 1;
    while (!e.isFinished() && steps < 40) {
        tick(clock, e);
        ++steps;
    }
    EXPECT_LE(steps, 13) << "a 0.5 s effect ends shortly after ten steps";
}

TEST(PowerupSparks, HeadsAndTailsStayCentredOnAMovingBall) {
    FakeClock clock;
    Player player(0);
    PowerupParticleEffects e(2.0f, 8.0f, 32.0f, player.ball.get(), 0.5f);
    tick(clock, e);
    for (int s = 0; s < 9; ++s) {
        // The ball moves before every step, so heads or tails still placed round an earlier centre
        // would miss the tolerance.
        player.ball->setPosition(Vec3::raw(3.0 * s, 2.0 + s, -2.0 * s));
        tick(clock, e);
        const Vec3 centre = player.ball->position;
        const float c = e.progress();
        for (const Particle& p : e.particles) {
            if (!p.alive) continue;
            // Image 0 is the head and higher numbers lie further back along the tail. tailImage
            // returns false for an image that is not to be drawn, and its outputs are then not
            // looked at.
            for (int k = 0; k <= 32; ++k) {
                Vec3 at;
                double alpha;
                if (!e.tailImage(p, k, at, alpha)) continue;
                // Each image trails the one before by 0.014 / radius of progress, here 0.007, so
                // image 32 is 0.224 behind the head.
                const float ck = static_cast<float>(c - k * 0.014 / 2.0);
                // The absolute value matters if rounding takes progress past 1, where orbit()
                // turns negative.
                ASSERT_NEAR(horizontalDistance(at, centre), std::abs(orbit(2.0, ck)), 1e-6) << "step " << s << " image " << k;
                ASSERT_NEAR(at.y, centre.y - 2.0 + 0.25 + ck * 8.0, 1e-5);
                // The fade is exponential along the tail: image 30 keeps exp(-5), less than 1 % of
                // the head's alpha.
                ASSERT_NEAR(alpha, p.colour.a * std::exp(-5.0 * k / 30.0), 1e-12);
            }
        }
    }
}

// The tail covers 32 * 0.014 / R of progress, so its angular span shrinks with the radius.
TEST(PowerupSparks, TailOfABigBallIsFiveTimesShorter) {
    double span[2];
    const double radii[2] = {1.0, 5.0};
    for (int i = 0; i < 2; ++i) {
        FakeClock clock;
        Player player(0);
        player.ball->setRadius(radii[i]);
        PowerupParticleEffects e(2.0f, 4.0f * static_cast<float>(radii[i]), 32.0f, player.ball.get(), 0.5f);
        // On the ball of radius 1 the last image trails by 32 * 0.014 = 0.448 of progress, so the
        // effect must have run at least that far before image 32 exists.
        for (int s = 0; s < 6; ++s) tick(clock, e);  // progress 0.5
        const Particle& p = e.particles[0];
        Vec3 head, tail;
        double alpha;
        ASSERT_TRUE(e.tailImage(p, 0, head, alpha));
        ASSERT_TRUE(e.tailImage(p, 32, tail, alpha)) << "radius " << radii[i];
        const Vec3 c = player.ball->position;
        // Difference of two angles, which may come out negative and is then brought up by full
        // turns. This is unambiguous because the longest tail spans 2 * 0.448 = 0.896 of a turn,
        // less than a full circle.
        double turn = std::atan2(head.z - c.z, head.x - c.x) - std::atan2(tail.z - c.z, tail.x - c.x);
        while (turn < 0) turn += 2 * pi;
        span[i] = turn;
    }
    EXPECT_NEAR(span[0], 2 * 2 * pi * 32 * 0.014, 1e-4);
    EXPECT_NEAR(span[0] / span[1], 5.0, 1e-3);
}

TEST(PowerupSparks, EarlyStepsDrawOnlyTheImagesAlreadyOnTheSpiral) {
    FakeClock clock;
    Player player(0);
    PowerupParticleEffects e(2.0f, 8.0f, 32.0f, player.ball.get(), 0.5f);
    tick(clock, e);  // drawn after the first step: progress 0.1
    ASSERT_NEAR(e.progress(), 0.1f, 1e-6f);
    int drawn = 0;
    for (int k = 0; k <= 32; ++k) {
        Vec3 at;
        double alpha;
        // The returned bool adds 1 per image drawn. Image 14 is still on the spiral at 0.1 - 0.098
        // = 0.002, while image 15 would be at -0.005.
        drawn += e.tailImage(e.particles[0], k, at, alpha);
    }
    EXPECT_EQ(drawn, 15) << "images 0..14 have progress 0.1 - k * 0.007 >= 0";
}

TEST(PowerupSparks, FadeInTheSecondHalfOfLife) {
    FakeClock clock;
    Player player(0);
    PowerupParticleEffects e(2.0f, 8.0f, 32.0f, player.ball.get(), 0.5f);
    tick(clock, e);
    // Five ageings take the life from 0.5 to 0.25 s, the point where the fade begins, so alpha is
    // still full. Three more leave 0.1 s, and 0.1 / 0.25 gives an alpha of 0.4.
    for (int s = 0; s < 5; ++s) tick(clock, e);
    EXPECT_FLOAT_EQ(static_cast<float>(e.particles[0].colour.a), 1.0f);
    for (int s = 0; s < 3; ++s) tick(clock, e);
    const Particle& p = e.particles[0];
    EXPECT_NEAR(p.colour.a, p.life / 0.25f, 1e-6);
    EXPECT_LT(p.colour.a, 0.5);
}

}  // namespace
