// spawn_table: a new player's first move on every shipped level. For every
// spawn point and every single key (up, down, left, right at the start of a
// match), a lone ball is pushed as the controls push it and the table gives
// the seconds the key can be held before the ball drops (capped at 3 s), at
// 30, 60 and 144 steps a second, and whether a ball held for one second and
// then let go still rolls off within 3 s. Run from the run directory:
//   ./spawn_table
// Prints the table and the number of (spawn, key) cases below one second;
// exit status 1 when any case drops within the second.
//   ./spawn_table scan <level file> [lift]
// maps, two units to a character, for spawn points 3 units (plus `lift`)
// above the highest platform, where on that level a spawn point would
// pass (every key held a second without a drop, at 60 steps a second): '+'
// passes; a digit d is a platform where some key drops the ball after d
// tenths of a second; '.' is no platform.
// For placing spawn points.
//   ./spawn_table probe <level file> < points
// gives, for each "x z" line, the shortest hold over every key and step rate.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arena/spawn_trial.h"
#include "bodies/flat_surface.h"
#include "levels/level_data.h"
#include "levels/level_list.h"

namespace {

// Height of the highest platform face over (x, z), or false when none.
bool topAt(const LevelData& level, double x, double z, double& y) {
    bool found = false;
    for (const auto& s : level.surfaces) {
        if (std::fabs(s->normal.y) < 1e-9) continue;
        // The plane's height at (x, z): normal . (p - origin) = 0.
        const Vec3 n = s->normal, o = s->origin;
        const double h = o.y - (n.x * (x - o.x) + n.z * (z - o.z)) / n.y;
        if (!s->containsPoint(Vec3(x, h + 0.5, z))) continue;
        if (!found || h > y) y = h;
        found = true;
    }
    return found;
}

int scan(const std::string& file, double lift) {
    LevelData level;
    if (!level.load(file)) return 2;
    level.spawnPoints.assign(4, Vec3());
    for (int zi = -30; zi <= 30; ++zi) {
        std::string row;
        for (int xi = -30; xi <= 30; ++xi) {
            const double x = 2.0 * xi, z = 2.0 * zi;
            double top = 0.0;
            if (!topAt(level, x, z, top)) {
                row += '.';
                continue;
            }
            level.spawnPoints[0] = Vec3(x, top + 3.0 + lift, z);
            double shortest = 1.0;
            for (const KeyDirection& key : singleKeyDirections())
                shortest = std::min(shortest, trySpawn(level, 0, key.push, 1.0 / 60.0, 1.0, 0.0).secondsToDrop);
            row += shortest >= 1.0 ? '+' : static_cast<char>('0' + static_cast<int>(shortest * 10.0));
        }
        std::printf("%s\n", row.c_str());
    }
    return 0;
}

// Reads "x z" lines and prints, for a spawn point 3 units above the highest
// platform there, "x y z seconds": the shortest hold (over the four keys and
// the three step rates, capped at 3 s) before the ball drops; -1 off the
// platforms.
int probe(const std::string& file) {
    LevelData level;
    if (!level.load(file)) return 2;
    level.spawnPoints.assign(4, Vec3());
    double x = 0.0, z = 0.0;
    while (std::scanf("%lf %lf", &x, &z) == 2) {
        double top = 0.0;
        if (!topAt(level, x, z, top)) {
            std::printf("%g %g %g -1\n", x, 0.0, z);
            continue;
        }
        level.spawnPoints[0] = Vec3(x, top + 3.0, z);
        double shortest = 3.0;
        for (double step : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0})
            for (const KeyDirection& key : singleKeyDirections())
                shortest = std::min(shortest, trySpawn(level, 0, key.push, step, 3.0, 0.0).secondsToDrop);
        std::printf("%g %g %g %.3f\n", x, top + 3.0, z, shortest);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "probe") return probe(argv[2]);
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "scan") return scan(argv[2], argc == 4 ? std::atof(argv[3]) : 0.0);
    std::vector<LevelListEntry> entries;
    loadLevelList("levels/levels.txt", entries);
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
