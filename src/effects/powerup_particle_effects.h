#pragma once
// Four sparks, blue and red, spiralling up round a ball that just took a
// powerup, each with a fading comet tail. Positions are recomputed from the
// ball's current centre and radius, so the sparks follow a moving ball.

#include "effects/particle_effects.h"

class Sphere;

class PowerupParticleEffects : public ParticleEffects {
public:
    PowerupParticleEffects(float turns, float rise, float tailImages, const Sphere* ball, float lifetime);
    ~PowerupParticleEffects() override;

    void age(Particle& p) override;
    void applyForces(Particle& p) override;
    void sizeOverLife(Particle& p) override;
    void colourOverLife(Particle& p) override;
    void finishParticle(Particle& p) override;
    int particlesToStart() override;
    void initColour(Particle& p) override;
    void initExtra(Particle& p) override;
    void drawParticles(const Vec3& view, const Vec3& right, const Vec3& up) override;
    // Point of the spiral at `phase` (radians) and progress c (0 at the start,
    // 1 when the emission time is used up).
    virtual Vec3 sparkPosition(float phase, float progress);  // 26

    // Progress of the effect: 1 - remaining / duration.
    float progress() const;
    // Image k of spark p's comet (0 the head, up to tailImages the oldest) as
    // it was at progress c - k * 0.014 / R: its position on the spiral and its
    // alpha. False when that progress is below 0 (the image is not drawn).
    bool tailImage(const Particle& p, int k, Vec3& at, double& alpha);

    const Sphere* ball;      // the ball the sparks circle; not owned
    bool emitted = false;
    float turns;             // turns of the spiral over the effect's life
    float rise;              // units the spiral climbs over the effect's life
    int sparkCount = 0;      // sparks started so far
    float orbitFactor = 1.04f;  // orbit radius in ball radii
    float tailImages;        // images behind each spark head
};
