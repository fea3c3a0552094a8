#include "effects/particle_effects.h"

#include <cstdlib>

#include "app/clock.h"

ParticleEffects::ParticleEffects(int32_t cap, int32_t count, float life, float dur, const Vec3& o, const Vec3& v)
    : capacity(cap), origin(o), emitCount(count), lifetime(life), velocity(v), duration(dur), remaining(dur),
      startTime(wallClock()), lastStepTime(startTime), particles(static_cast<size_t>(cap)) {}
ParticleEffects::~ParticleEffects() = default;
void ParticleEffects::step() {}
void ParticleEffects::draw() {}
bool ParticleEffects::isFinished() { return finished; }
void ParticleEffects::updateParticles() {}
void ParticleEffects::expire(Particle&) {}
void ParticleEffects::age(Particle&) {}
void ParticleEffects::move(Particle&) {}
void ParticleEffects::applyForces(Particle&) {}
void ParticleEffects::sizeOverLife(Particle&) {}
void ParticleEffects::colourOverLife(Particle&) {}
void ParticleEffects::finishParticle(Particle&) {}
int ParticleEffects::particlesToStart() { return emitCount; }
void ParticleEffects::emit() {}
void ParticleEffects::startParticle(Particle&) {}
void ParticleEffects::initLife(Particle&) {}
void ParticleEffects::initPosition(Particle&) {}
void ParticleEffects::initVelocity(Particle&) {}
void ParticleEffects::initSize(Particle&) {}
void ParticleEffects::initColour(Particle&) {}
void ParticleEffects::initExtra(Particle&) {}
bool ParticleEffects::isTimeToStep() { return false; }
void ParticleEffects::endStep() {}
void ParticleEffects::setBlendMode() {}
void ParticleEffects::billboardAxes(const Vec3&, const Vec3&, Vec3&, Vec3&, Vec3&) {}
void ParticleEffects::drawParticles(const Vec3&, const Vec3&, const Vec3&) {}
void ParticleEffects::setColourKeys(const std::vector<Color>&, const std::vector<float>&) {}
void ParticleEffects::setSizeKeys(const std::vector<Vec3>&, const std::vector<float>&) {}

double randomUnit() { return std::rand() / 32767.0; }
double randomSign() { return randomUnit() < 0.5 ? -1.0 : 1.0; }
