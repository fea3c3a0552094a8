#include "effects/fireworks_particle_effects.h"

#include <cmath>
#include <cstdlib>

#include "audio/sound.h"
#include "math/constants.h"

namespace {

// 2 pi U, drawn again while below 0.01 radians.
float randomAngle() {
    float a;
    do {
        a = static_cast<float>(2.0f * piSingle * randomUnit());
    } while (a < 0.01f);
    return a;
}
}  // namespace

FireworksParticleEffects::FireworksParticleEffects(float seconds, const Vec3& position)
    : ParticleEffects(200, 0, seconds, seconds, position, Vec3()) {
    launchVelocity = Vec3::raw(0.0, 15.0 + 50.0 * randomUnit(), 0.0);
    burstSpeed = static_cast<float>(20.0 + 40.0 * randomUnit());
    setSizeKeys({Vec3::raw(0.25, 0.25, 0.25)}, {0.0f});
}

FireworksParticleEffects::~FireworksParticleEffects() = default;

int FireworksParticleEffects::particlesToStart() {
    if (emitted) return 0;
    emitted = true;
    return capacity;
}

// Draws the next burst colour (one channel full, one random, one off), then
// the base emission. The sparks take the colour drawn in the step before the burst.
void FireworksParticleEffects::emit() {
    int first = std::rand() % 3;  // 0 red, 1 blue, 2 green
    int second;
    do {
        second = std::rand() % 3;
    } while (second == first);
    double channel[3] = {0.0, 0.0, 0.0};
    channel[first] = 1.0;
    channel[second] = randomUnit();
    burstColour = Color(channel[0], channel[2], channel[1], 1.0);
    ParticleEffects::emit();
}

// The burst is decided at random once 40 % of the emission time is used; it
// acts on the particles of the same step and is heard one step later.
void FireworksParticleEffects::updateParticles() {
    if (bursting) {
        bursting = false;
        burst = true;
        playEffect(Effect::FireworksExplode, 96);
    }
    if (!burst && remaining / duration < 0.6f) {
        if (randomUnit() < 0.5) bursting = true;
    }
    ParticleEffects::updateParticles();
}

void FireworksParticleEffects::applyForces(Particle& p) {
    if (bursting) {
        float theta = randomAngle();
        float phi = randomAngle();
        p.velocity = Vec3::raw(std::sin(theta) * std::sin(phi), std::cos(theta) * std::sin(phi), std::cos(phi)) *
                     static_cast<double>(burstSpeed);
    } else if (burst) {
        float r = remaining / duration;
        if (0.45f < r && r < 0.5f) {
            p.velocity = Vec3::raw(0.0, 0.0, 0.0);  // hang
        } else if (r < 0.45f) {
            p.velocity = Vec3::raw(0.0, p.velocity.y - 2.0 * randomUnit(), 0.0);  // fall, faster each step
        }
    }
}

void FireworksParticleEffects::sizeOverLife(Particle& p) {
    if (burst) p.size = sizeKeys[0];
}

// Burst colour in the burst step; fades out over the second half of life.
void FireworksParticleEffects::colourOverLife(Particle& p) {
    if (bursting) {
        p.colour = burstColour;
    } else if (p.life < lifetime / 2.0f) {
        p.colour.a = p.life / (lifetime / 2.0f);
    }
}

void FireworksParticleEffects::initVelocity(Particle& p) { p.velocity = launchVelocity; }
void FireworksParticleEffects::initSize(Particle& p) { p.size = Vec3::raw(0.05, 0.05, 0.05); }
void FireworksParticleEffects::initColour(Particle& p) { p.colour = Color(1.0, 1.0, 1.0, 1.0); }
