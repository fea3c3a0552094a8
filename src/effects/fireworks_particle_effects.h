#pragma once
// A rocket of 200 white sparks that rises, bursts into a coloured ball at a
// random moment, hangs briefly and rains down while fading.

#include "effects/particle_effects.h"

class FireworksParticleEffects : public ParticleEffects {
public:
    FireworksParticleEffects(float seconds, const Vec3& position);
    ~FireworksParticleEffects() override;

    void updateParticles() override;
    void applyForces(Particle& p) override;
    void sizeOverLife(Particle& p) override;
    void colourOverLife(Particle& p) override;
    int particlesToStart() override;
    void emit() override;
    void initVelocity(Particle& p) override;
    void initSize(Particle& p) override;
    void initColour(Particle& p) override;

    bool emitted = false;
    bool burst = false;      // the burst has happened
    bool bursting = false;   // the burst happens in this step
    Color burstColour;
    Vec3 launchVelocity;     // (0, 15 + 50 U, 0), units per second
    float burstSpeed;        // 20 + 40 U, units per second
};
