#pragma once
// Generated levels of any size for the benchmarks.

#include <cmath>
#include <memory>

#include "bodies/parallelogram.h"
#include "levels/level_data.h"

// A square grid of `count` 4 x 4 tiles at y = 0 centred on the origin (the
// side is rounded up; surplus tiles are left out), spawn points near the middle.
inline LevelData gridLevel(int count) {
    LevelData level;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double tile = 4.0;
    const double start = -0.5 * side * tile;
    for (int i = 0; i < count; ++i) {
        const double x = start + (i % side) * tile;
        const double z = start + (i / side) * tile;
        level.surfaces.push_back(
            std::make_unique<Parallelogram>(Vec3(x, 0.0, z), Vec3(0.0, 0.0, tile), Vec3(tile, 0.0, 0.0)));
    }
    level.spawnPoints = {Vec3(-5.0, 2.0, -5.0), Vec3(5.0, 2.0, -5.0), Vec3(-5.0, 2.0, 5.0), Vec3(5.0, 2.0, 5.0)};
    return level;
}
