#include "effects/powerup_particle_effects.h"

PowerupParticleEffects::PowerupParticleEffects(float t, float r, float tails, Player* pl, float life)
    : ParticleEffects(4, 0, life, life, Vec3(), Vec3()), player(pl), turns(t), rise(r), tailImages(tails) {}
PowerupParticleEffects::~PowerupParticleEffects() = default;
void PowerupParticleEffects::age(Particle&) {}
void PowerupParticleEffects::applyForces(Particle&) {}
void PowerupParticleEffects::sizeOverLife(Particle&) {}
void PowerupParticleEffects::colourOverLife(Particle&) {}
void PowerupParticleEffects::finishParticle(Particle&) {}
int PowerupParticleEffects::particlesToStart() { return 0; }
void PowerupParticleEffects::initColour(Particle&) {}
void PowerupParticleEffects::initExtra(Particle&) {}
void PowerupParticleEffects::drawParticles(const Vec3&, const Vec3&, const Vec3&) {}
Vec3 PowerupParticleEffects::sparkPosition(float, float) { return Vec3(); }
float PowerupParticleEffects::progress() const { return 1.0f - remaining / duration; }
