#include "effects/missile_particle_effects.h"

MissileParticleEffects::MissileParticleEffects(Missile* m) : missile(m) {}
MissileParticleEffects::~MissileParticleEffects() = default;
void MissileParticleEffects::release() {}
void MissileParticleEffects::reinitialise() {}
void MissileParticleEffects::emitStep() {}
void MissileParticleEffects::draw() {}
