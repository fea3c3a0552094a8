#pragma once
// What one player asks of the match in one step, whoever produced it: the
// keyboard, a pad, a computer player or a peer over the network. Every source
// of input fills this record; the match (Arena::applyAction) consumes it, so
// nothing about a match depends on who or what is playing.

#include "math/vec3.h"

struct PlayerAction {
    // World-space push as a fraction of a full push: one held key or a full
    // stick gives length 1, two keys at right angles about 1.41. Already
    // resolved against the player's camera; the match scales it by the step
    // length and clamps it to maxPushFraction.
    Vec3 push;
    // The push goes to the player's flying missiles instead of the ball.
    bool steer = false;
    // Launch one carried missile along `aim` (world space; a zero aim does nothing).
    bool fire = false;
    Vec3 aim;
    // Switch the player's split-screen inside view on or off.
    bool toggleInsideView = false;

    bool empty() const { return push.isZero() && !fire && !toggleInsideView; }
};

// Units of push per second of a full control (a full push in one step has
// length stepLength * pushRate).
inline constexpr double pushRate = 90.0;
// The longest push any device can give: two full keys (or a full stick on
// both axes) at right angles.
inline constexpr double maxPushFraction = 1.4142135623730951;
// A push given to missiles is halved.
inline constexpr double steeringFactor = 0.5;
