// spawn_table: a new player's first move on every shipped level. For every
// spawn point and every single key (up, down, left, right at the start of a
// match), a lone ball is pushed as the controls push it and the table gives
// the seconds the key can be held before the ball drops (capped at 3 s), at
// 30, 60 and 144 steps a second, and whether a ball held for one second and
// then let go still rolls off within 3 s. Run from the run directory:
//   ./spawn_table
// Prints the table and the number of (spawn, key) cases below one second;
// exit status 1 when any case drops within the second.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/spawn_trial.h"
#include "levels/level_data.h"
#include "levels/level_list.h"

int main() {
    std::vector<LevelListEntry> entries;
    loadLevelList("levels/levels.txt", entries);
    entries.push_back({"Menu background", "levels/menu_background.txt"});
    const double steps[] = {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0};
    constexpr double cap = 3.0, coast = 3.0;
    int failures = 0, cases = 0, coastDrops = 0;
    std::printf("%-16s %-22s %-5s  held s to drop at 30/60/144 Hz   let go after 1 s\n", "level", "spawn", "key");
    for (const LevelListEntry& e : entries) {
        LevelData level;
        if (!level.load(e.file) || level.spawnPoints.size() != 4) {
            std::printf("%-16s cannot be read with four spawn points\n", e.name.c_str());
            ++failures;
            continue;
        }
        for (int s = 0; s < 4; ++s) {
            const Vec3 at = level.spawnPoints[static_cast<size_t>(s)];
            char where[80];
            std::snprintf(where, sizeof where, "%d (%g, %g, %g)", s + 1, at.x, at.y, at.z);
            for (const KeyDirection& key : singleKeyDirections()) {
                double shortest = cap;
                bool coastDrop = false;
                char held[64] = "";
                for (double step : steps) {
                    const SpawnTrialResult r = trySpawn(level, s, key.push, step, cap, coast);
                    shortest = std::min(shortest, r.secondsToDrop);
                    coastDrop = coastDrop || r.droppedAfterRelease;
                    char one[16];
                    std::snprintf(one, sizeof one, r.dropped ? "%5.2f " : " >%3.0f ", r.dropped ? r.secondsToDrop : cap);
                    std::strncat(held, one, sizeof held - std::strlen(held) - 1);
                }
                ++cases;
                const bool fails = shortest <= 1.0;
                failures += fails ? 1 : 0;
                coastDrops += coastDrop ? 1 : 0;
                std::printf("%-16s %-22s %-5s  %s %s   %s\n", e.name.c_str(), where, key.name, held,
                            fails ? "DROPS" : "ok   ", coastDrop ? "rolls off" : "stays");
            }
        }
    }
    std::printf("%d of %d (spawn, key) cases drop within 1 s; %d roll off after being let go\n", failures, cases,
                coastDrops);
    return failures == 0 ? 0 : 1;
}
