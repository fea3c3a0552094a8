#include "effects/smoke_particle_effects.h"

#include <GL/glew.h>

SmokeParticleEffects::SmokeParticleEffects(const Vec3& position)
    : ParticleEffects(75, 0, 0.75f, 0.75f, position, Vec3::raw(0.0, 15.0, 0.0)) {
    stepLength = 0.05;
    const Color grey(0.4, 0.4, 0.4, 0.5);
    setColourKeys({grey, grey, Color(0.4, 0.4, 0.4, 0.15)}, {0.0f, 0.75f, 1.0f});
}

SmokeParticleEffects::~SmokeParticleEffects() = default;

int SmokeParticleEffects::particlesToStart() {
    if (emitted) return 0;
    emitted = true;
    return capacity;
}

// Between three quarters of the lifetime and the whole of it.
void SmokeParticleEffects::initLife(Particle& p) {
    p.life = static_cast<float>(lifetime - randomUnit() * lifetime * 0.25);
}

// Within 2 units of the origin sideways and up to 1 unit above it.
void SmokeParticleEffects::initPosition(Particle& p) {
    double sx = randomSign();
    double x = sx * 2.0 * randomUnit();
    double y = randomUnit();
    double sz = randomSign();
    double z = sz * 2.0 * randomUnit();
    p.position = addRaw(origin, Vec3::raw(x, y, z));
}

void SmokeParticleEffects::initVelocity(Particle& p) {
    double sx = randomSign();
    double x = sx * 5.0 * randomUnit();
    double sy = randomSign();
    double y = sy * 2.0 * randomUnit();
    double sz = randomSign();
    double z = sz * 5.0 * randomUnit();
    p.velocity = addRaw(velocity, Vec3::raw(x, y, z));
}

// Half the puffs are exactly 2, the rest spread over 2 to 4.
void SmokeParticleEffects::initSize(Particle& p) {
    double s = 4.0 * randomUnit();
    if (s < 2.0) s = 2.0;
    p.size = Vec3::raw(s, s, s);
}

// Sideways jitter of up to 1 unit/s per step.
void SmokeParticleEffects::applyForces(Particle& p) {
    double sx = randomSign();
    p.velocity.x += sx * randomUnit();
    double sz = randomSign();
    p.velocity.z += sz * randomUnit();
}

void SmokeParticleEffects::sizeOverLife(Particle&) {}

// Normal alpha blending: the grey darkens what lies behind it.
void SmokeParticleEffects::setBlendMode() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
