#pragma once
// The exhaust behind a flying missile: a ring buffer of 50 particles written
// once each (start position, velocity, start time); the vertex shader moves
// them from the "time" uniform, and only their colours are recomputed here.

#include <cstdint>
#include <memory>

#include "math/color.h"
#include "math/vec3.h"

// What the trail follows: the flying missile, seen from the effects.
class TrailSource {
public:
    virtual Vec3 trailPosition() const = 0;
    virtual Vec3 trailVelocity() const = 0;
    // The trail is being destroyed before its source: forget it.
    virtual void trailDestroyed(const class MissileParticleEffects* trail) = 0;

protected:
    ~TrailSource() = default;
};

class MissileParticleEffects {
public:
    explicit MissileParticleEffects(TrailSource* source);
    virtual ~MissileParticleEffects();
    MissileParticleEffects(const MissileParticleEffects&) = delete;
    MissileParticleEffects& operator=(const MissileParticleEffects&) = delete;

    // Frees the arrays, if any.
    void release();
    // Drops every particle, restarts the clock and allocates zeroed arrays.
    void reinitialise();
    // One emission step (every simulation step while the missile flies).
    void emitStep();
    // Draws the live slots; nothing once the missile is gone.
    void draw();

    bool allocated = false;
    TrailSource* source;         // the missile; only used while missileGone is clear
    int32_t capacity = 50;
    int32_t liveCount = 0;       // slots written since the last reset
    int32_t cursor = 0;          // slot the next particle goes into
    double startTime = 0.0;      // wall clock at the last reset
    double lastEmitTime = 0.0;   // wall clock of the last emission
    double emitPeriod = 0.01;    // seconds
    float elapsed = 0.0f;        // startTime to the last emission; the shader's "time"
    float fadeTime = 0.1f;       // seconds from start to end colour
    Color startColour{1.0, 1.0, 0.0, 1.0};
    Color endColour{1.0, 0.0, 0.0, 0.25};
    std::unique_ptr<float[]> positions;   // [capacity][3]
    std::unique_ptr<float[]> colours;     // [capacity][4]
    std::unique_ptr<float[]> velocities;  // [capacity][3]
    std::unique_ptr<float[]> startTimes;  // [capacity]
    bool missileGone = false;
};
