#include "effects/smoke_particle_effects.h"

SmokeParticleEffects::SmokeParticleEffects(const Vec3& position)
    : ParticleEffects(75, 0, 0.75f, 0.75f, position, Vec3(0.0, 15.0, 0.0)) {}
SmokeParticleEffects::~SmokeParticleEffects() = default;
void SmokeParticleEffects::applyForces(Particle&) {}
void SmokeParticleEffects::sizeOverLife(Particle&) {}
int SmokeParticleEffects::particlesToStart() { return 0; }
void SmokeParticleEffects::initLife(Particle&) {}
void SmokeParticleEffects::initPosition(Particle&) {}
void SmokeParticleEffects::initVelocity(Particle&) {}
void SmokeParticleEffects::initSize(Particle&) {}
void SmokeParticleEffects::setBlendMode() {}
