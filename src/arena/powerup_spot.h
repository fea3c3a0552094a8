#pragma once
// A place on the level where powerups of one type appear.

#include "math/vec3.h"

struct PowerupSpot {
    Vec3 position;       // from the level's POWERUPS section
    Vec3 axis;           // axis of the last tilt applied to a powerup here; zero when none
    float angle = 0.0f;  // degrees, angle of that tilt
    bool taken = false;  // a powerup created here has not been picked up yet

    PowerupSpot() = default;
    explicit PowerupSpot(const Vec3& at) : position(at) {}
};
