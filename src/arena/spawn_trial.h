#pragma once
// A new player's first move, tried on a level: one ball alone at a spawn
// point (the level's powerups on their spots), one key held, the ball pushed
// as the controls push it. Answers how long the key can be held before the
// ball drops off the platforms. At the start of a match every single key
// pushes along a world axis: the shared camera looks along -z (up -z, down
// +z, right +x, left -x), and a split view's "up" at yaw 0 is -z as well.
// No GL needed.

#include <string>
#include <vector>

#include "math/vec3.h"

class LevelData;

// The four pushes a single key gives at the start of a match.
struct KeyDirection {
    const char* name;  // "up", "down", "left", "right"
    Vec3 push;         // a full push, as a fraction (length 1)
};
const std::vector<KeyDirection>& singleKeyDirections();

struct SpawnTrialResult {
    // Seconds the key was held before the ball's centre left the platforms
    // (no surface under it for dropGrace in a row; the drop counts from the
    // start of that stretch); `heldFor` when it never dropped.
    double secondsToDrop = 0.0;
    bool dropped = false;
    // Held for a second, then let go: the ball still dropped within
    // `coastFor` seconds of rolling on.
    bool droppedAfterRelease = false;
};

// No surface under the ball's centre for this long (seconds) is a drop: a
// ball's centre crosses a gap between platforms faster than that.
inline constexpr double dropGrace = 0.1;

// Holds `push` on a lone ball placed at spawn point `spawn` of `level` for
// up to `heldFor` seconds in steps of `step` seconds, and separately holds it
// for one second and lets the ball roll on for `coastFor` seconds.
SpawnTrialResult trySpawn(const LevelData& level, int spawn, const Vec3& push, double step, double heldFor,
                          double coastFor);
