#include "effects/fireworks_particle_effects.h"

FireworksParticleEffects::FireworksParticleEffects(float seconds, const Vec3& position)
    : ParticleEffects(200, 0, seconds, seconds, position, Vec3()), burstSpeed(20.0f) {}
FireworksParticleEffects::~FireworksParticleEffects() = default;
void FireworksParticleEffects::updateParticles() {}
void FireworksParticleEffects::applyForces(Particle&) {}
void FireworksParticleEffects::sizeOverLife(Particle&) {}
void FireworksParticleEffects::colourOverLife(Particle&) {}
int FireworksParticleEffects::particlesToStart() { return 0; }
void FireworksParticleEffects::emit() {}
void FireworksParticleEffects::initVelocity(Particle&) {}
void FireworksParticleEffects::initSize(Particle&) {}
void FireworksParticleEffects::initColour(Particle&) {}
