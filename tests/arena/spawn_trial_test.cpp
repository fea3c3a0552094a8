// A new player's first move: one key held from a spawn point. The trial on
// a plain floor, then every spawn point of the shipped levels.
#include <gtest/gtest.h>

#include <memory>

#include "arena/spawn_trial.h"
#include "arena_test_helpers.h"
#include "levels/level_data.h"
#include "levels/level_list.h"

namespace {

using arena_test::floorAt;

// A floor `half` units either side of the origin, the spawn point above its middle.
LevelData floorOf(double half) {
    LevelData level;
    level.surfaces.push_back(floorAt(0.0, 0.0, 0.0, half));
    level.spawnPoints.assign(4, Vec3(0.0, 3.0, 0.0));
    return level;
}

// The ball first drops a unit onto the floor (0.2 s without a push), then a
// key held for the rest of the second rolls it about 18 units, and let go it
// rolls about as far again before friction stops it: off a floor 15 units
// from its edge within the second; off one 30 units away only after being
// let go; never off one 40 units away.
TEST(SpawnTrial, AKeyHeldASecondRollsABallAboutEighteenUnits) {
    for (const KeyDirection& key : singleKeyDirections()) {
        const SpawnTrialResult near = trySpawn(floorOf(15.0), 0, key.push, 1.0 / 60.0, 3.0, 3.0);
        EXPECT_TRUE(near.dropped) << key.name;
        EXPECT_GT(near.secondsToDrop, 0.5) << key.name;
        EXPECT_LT(near.secondsToDrop, 1.0) << key.name;
        const SpawnTrialResult mid = trySpawn(floorOf(30.0), 0, key.push, 1.0 / 60.0, 1.0, 3.0);
        EXPECT_FALSE(mid.dropped) << key.name << ": dropped after " << mid.secondsToDrop << " s";
        EXPECT_TRUE(mid.droppedAfterRelease) << key.name;
        const SpawnTrialResult far = trySpawn(floorOf(40.0), 0, key.push, 1.0 / 60.0, 1.0, 3.0);
        EXPECT_FALSE(far.dropped) << key.name;
        EXPECT_FALSE(far.droppedAfterRelease) << key.name;
    }
}

// level name -> seconds every single key can at least be held from every
// spawn point before the ball drops (60 steps a second; scripts/spawn-table.sh
// has the whole table, at every step rate): a full second on every level, so
// a new player's first move does not cost a life.
struct HoldCase {
    const char* level;
    double seconds;
};
const HoldCase holds[] = {
    {"Crossroads", 1.0}, {"Terraces", 1.0}, {"Dusk Bridges", 1.0}, {"Cloud Ring", 1.0}, {"Aurora Spire", 1.0},
};

TEST(ShippedSpawns, EveryKeyCanBeHeldForTheLevelsHoldFromEverySpawnPoint) {
    std::vector<LevelListEntry> entries;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadLevelList("levels/levels.txt", entries));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(entries.size(), std::size(holds));
    for (const HoldCase& c : holds) {
        const LevelListEntry* entry = nullptr;
        for (const LevelListEntry& e : entries)
            if (e.name == c.level) entry = &e;
        ASSERT_NE(entry, nullptr) << c.level;
        LevelData level;
        ASSERT_TRUE(level.load(entry->file)) << entry->file;
        ASSERT_EQ(level.spawnPoints.size(), 4u) << c.level;
        for (int s = 0; s < 4; ++s)
            for (const KeyDirection& key : singleKeyDirections()) {
                const SpawnTrialResult r = trySpawn(level, s, key.push, 1.0 / 60.0, c.seconds, 0.0);
                const Vec3 at = level.spawnPoints[static_cast<size_t>(s)];
                EXPECT_FALSE(r.dropped) << c.level << ": holding " << key.name << " from spawn " << s + 1 << " ("
                                        << at.x << ", " << at.y << ", " << at.z << ") drops the ball after "
                                        << r.secondsToDrop << " s";
            }
    }
}

}  // namespace
