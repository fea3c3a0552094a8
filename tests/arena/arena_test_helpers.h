#pragma once
// Small worlds for the arena tests: floors, levels and a capped stepper.

#include <functional>
#include <memory>

#include "gfx/clock.h"
#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "bodies/parallelogram.h"
#include "bodies/sphere.h"
#include "levels/level_data.h"
#include "support/arena_scope.h"

namespace arena_test {

// A square platform facing up, `half` units either side of (cx, y, cz).
inline std::unique_ptr<FlatSurface> floorAt(double cx, double y, double cz, double half) {
    // E1 along +z, E2 along +x: E1 x E2 points up.
    return std::make_unique<Parallelogram>(Vec3(cx - half, y, cz - half), Vec3(0.0, 0.0, 2.0 * half),
                                           Vec3(2.0 * half, 0.0, 0.0));
}

// A level of one 40 x 40 floor at y = 0 with four spawn points on it.
inline LevelData floorLevel() {
    LevelData level;
    level.surfaces.push_back(floorAt(0.0, 0.0, 0.0, 20.0));
    level.spawnPoints = {Vec3(-10.0, 2.0, -10.0), Vec3(10.0, 2.0, -10.0), Vec3(-10.0, 2.0, 10.0),
                         Vec3(10.0, 2.0, 10.0)};
    return level;
}

// Runs `step` until `done` holds, at most `cap` times; the number of steps
// taken, or -1 when the cap was reached first.
inline int stepUntil(const std::function<void()>& step, const std::function<bool()>& done, int cap) {
    for (int i = 0; i < cap; ++i) {
        if (done()) return i;
        step();
    }
    return done() ? cap : -1;
}

}  // namespace arena_test
