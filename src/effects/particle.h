#pragma once
// One sprite of a ParticleEffects pool. Every field starts at zero, so a
// fresh pool is all dead.

#include "math/color.h"
#include "math/vec3.h"

struct Particle {
    bool alive = false;
    Vec3 position;
    Vec3 velocity;       // units per second
    Vec3 size;           // x: half width, y: half height of the quad; z carried along
    Color colour{0.0, 0.0, 0.0, 0.0};
    float life = 0.0f;   // seconds left
    // Room for subclasses: the pickup sparks keep their spiral phase (radians) here.
    float phase = 0.0f;
};
