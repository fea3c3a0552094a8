#pragma once
// The levels the benchmarks run on: generated ones of any size and the
// shipped ones.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bodies/parallelogram.h"
#include "levels/level_data.h"
#include "levels/level_list.h"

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

// The shipped levels of levels/levels.txt (in the run directory) with the
// four spawn points a benchmark match needs, by name; `who` names the
// benchmark in the message when the list cannot be read.
inline std::vector<std::pair<std::string, std::unique_ptr<LevelData>>> shippedBenchLevels(const char* who) {
    std::vector<std::pair<std::string, std::unique_ptr<LevelData>>> out;
    std::vector<LevelListEntry> entries;
    if (!loadLevelList("levels/levels.txt", entries))
        std::fprintf(stderr, "%s: levels/levels.txt not readable; only generated levels run\n", who);
    for (const LevelListEntry& entry : entries) {
        auto level = std::make_unique<LevelData>();
        if (!level->load(entry.file) || level->spawnPoints.size() < 4) continue;
        out.emplace_back(entry.name, std::move(level));
    }
    return out;
}
