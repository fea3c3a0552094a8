#pragma once
// A puff of 75 grey blobs that rises and spreads where a missile explodes.

#include "effects/particle_effects.h"

class SmokeParticleEffects : public ParticleEffects {
public:
    explicit SmokeParticleEffects(const Vec3& position);
    ~SmokeParticleEffects() override;

    void applyForces(Particle& p) override;
    void sizeOverLife(Particle& p) override;
    int particlesToStart() override;
    void initLife(Particle& p) override;
    void initPosition(Particle& p) override;
    void initVelocity(Particle& p) override;
    void initSize(Particle& p) override;
    void setBlendMode() override;

    bool emitted = false;
};
