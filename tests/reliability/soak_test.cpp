// Soak: matches of 2, 3 and 4 players on every shipped level, driven by
// random controls or by computer players, at random step lengths (0.001 to
// 0.1 s). After every step
// the world must hold together: finite positions and velocities, lives that
// only fall, spot flags that agree with the on-level counters, bounded
// powerups, effects and trails; and every match must reach a winner.
//
// The normal suite plays one short round (each level x each player count).
// A long run keeps playing new rounds with fresh seeds for a wall-clock
// budget:
//   RONDAVEX_SOAK_SECONDS=3600 ./test_reliability --gtest_filter='Soak.*'
// and prints the simulated time and matches played.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "levels/level_list.h"
#include "soak_match.h"

using namespace reliability;

namespace {

std::vector<LevelListEntry> shippedLevels() {
    std::vector<LevelListEntry> levels;
    EXPECT_TRUE(loadLevelList("levels/levels.txt", levels));
    EXPECT_FALSE(levels.empty());
    return levels;
}

struct RoundTotals {
    int matches = 0;
    int stalls = 0;
    int pickups = 0;
    int fired = 0;
    double simulated = 0.0;  // seconds
};

// Plays every level with 2, 3 and 4 players, seeds from `seed` upward;
// failures are recorded as it goes.
void soakRound(const std::vector<LevelListEntry>& levels, unsigned seed, RoundTotals& t, bool computers = false) {
    for (const LevelListEntry& level : levels) {
        for (int players = 2; players <= 4; ++players) {
            const SoakResult r = soakMatch(level.file, players, seed++, computers);
            const std::string where = level.file + " with " + std::to_string(players) +
                                      (computers ? " computer" : "") + " players, seed " + std::to_string(seed - 1);
            EXPECT_TRUE(r.loaded) << where << ": the level did not load";
            EXPECT_EQ(r.fault, "") << where;
            if (r.fault.empty()) {
                EXPECT_TRUE(r.ended) << where << ": no winner after " << r.simulated << " s of play (" << r.steps
                                     << " steps)";
            }
            if (r.ended) {
                EXPECT_GE(r.winner, 0) << where;
                EXPECT_LT(r.winner, players) << where;
            }
            t.simulated += r.simulated;
            ++t.matches;
            t.stalls += r.stalls;
            t.pickups += r.pickups;
            t.fired += r.fired;
        }
    }
}

std::ostream& operator<<(std::ostream& o, const RoundTotals& t) {
    return o << t.matches << " matches, " << t.simulated << " s simulated, " << t.pickups << " pickups, " << t.fired
             << " missiles fired, " << t.stalls << " stalls";
}

TEST(Soak, RandomMatchesOnEveryShippedLevelHoldTogetherAndEndWithAWinner) {
    const std::vector<LevelListEntry> levels = shippedLevels();
    RoundTotals t;
    for (unsigned round = 0; round < 16; ++round) soakRound(levels, 1u + 100u * round, t);
    RecordProperty("simulated_seconds", static_cast<int>(t.simulated));
    std::cout << t << "\n";
    // The random controls must reach the powerup and missile rules, or the
    // soak checks little of them.
    EXPECT_GT(t.pickups, 0);
    EXPECT_GT(t.fired, 0);
}

// Computer players play far more like people than random pushes do: they
// chase, collide at the edges, take and fire powerups.
TEST(Soak, AllComputerMatchesOnEveryShippedLevelHoldTogetherAndEndWithAWinner) {
    const std::vector<LevelListEntry> levels = shippedLevels();
    RoundTotals t;
    for (unsigned round = 0; round < 8; ++round) soakRound(levels, 5u + 100u * round, t, true);
    std::cout << t << "\n";
    EXPECT_GT(t.pickups, 0);
    EXPECT_GT(t.fired, 0);
}

TEST(Soak, LongRunForTheBudgetInRondavexSoakSeconds) {
    const char* budget = std::getenv("RONDAVEX_SOAK_SECONDS");
    if (!budget || std::atof(budget) <= 0.0) GTEST_SKIP() << "set RONDAVEX_SOAK_SECONDS for the long run";
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::vector<LevelListEntry> levels = shippedLevels();
    RoundTotals t;
    unsigned seed = 1000;
    while (elapsed() < std::atof(budget) && !HasFailure()) {
        soakRound(levels, seed, t);
        soakRound(levels, seed, t, true);
        seed += 100;
    }
    std::cout << "long soak: " << t << " (" << t.simulated / 3600.0 << " h) in " << elapsed() << " s of wall time\n";
}

}  // namespace
