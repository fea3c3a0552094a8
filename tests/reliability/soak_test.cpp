// Soak: matches of 2, 3 and 4 players on every shipped level, driven by
// random controls at random step lengths (0.001 to 0.1 s). After every step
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

#include "effects/missile_particle_effects.h"
#include "levels/level_list.h"
#include "random_match.h"

using namespace reliability;

namespace {

constexpr double minStep = 0.001;          // seconds
constexpr double maxStep = 0.1;            // seconds
constexpr double matchCap = 3600.0;        // simulated seconds before a match counts as never ending
constexpr double stallAfter = 60.0;        // simulated seconds without a lost life before pushing harder
constexpr double maxStrength = 16.0;       // push multiplier cap
constexpr size_t maxEffects = 256;         // particle effects alive at once

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string describe(const Vec3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// The first broken rule of the world after a step, or "" when all hold.
std::string brokenRule(Arena& arena, const std::vector<int>& livesBefore) {
    std::ostringstream why;
    size_t carried = 0;
    for (const auto& p : arena.players) {
        const Sphere& b = *p->ball;
        if (!finite(b.position) || !finite(b.velocity))
            why << "ball " << p->index << " at " << describe(b.position) << " moving " << describe(b.velocity);
        else if (!(std::isfinite(b.radius) && b.radius > 0.0))
            why << "ball " << p->index << " has radius " << b.radius;
        else if (p->lives > livesBefore[static_cast<size_t>(p->index)])
            why << "player " << p->index << " gained a life (" << livesBefore[static_cast<size_t>(p->index)]
                << " -> " << p->lives << ")";
        else if (p->lives < 0)
            why << "player " << p->index << " has " << p->lives << " lives";
        if (!why.str().empty()) return why.str();
        carried += static_cast<size_t>(std::max(p->missiles, 0));
    }
    size_t totalSpots = 0, onLevel = 0, missiles = 0;
    for (int type = 0; type < 3; ++type) {
        const std::vector<PowerupSpot>& spots = *arena.spotsOf(type);
        int taken = 0;
        for (const PowerupSpot& s : spots) taken += s.taken ? 1 : 0;
        if (taken != *arena.countOf(type)) {
            why << "type " << type << ": " << taken << " spots taken but the counter says " << *arena.countOf(type);
            return why.str();
        }
        totalSpots += spots.size();
        onLevel += static_cast<size_t>(*arena.countOf(type));
    }
    size_t unowned = 0;
    for (const auto& pu : arena.powerups) {
        if (!finite(pu->position)) return "a powerup of type " + std::to_string(pu->typeIndex) + " at " + describe(pu->position);
        unowned += pu->owner == nullptr ? 1 : 0;
        missiles += dynamic_cast<const Missile*>(pu.get()) ? 1 : 0;
    }
    if (unowned != onLevel) {
        why << unowned << " powerups wait on the level but the counters say " << onLevel;
        return why.str();
    }
    // On the level, carried missiles, one flying missile and one active big
    // or fast ball per player.
    const size_t powerupBound = totalSpots + carried + 3 * arena.players.size();
    if (arena.powerups.size() > powerupBound) {
        why << arena.powerups.size() << " powerups exceed the bound " << powerupBound;
        return why.str();
    }
    if (arena.effects.size() > maxEffects) {
        why << arena.effects.size() << " particle effects alive";
        return why.str();
    }
    // One trail per missile; a trail whose missile is gone may outlive it by
    // one step only (checked in soakMatch).
    size_t live = 0;
    for (const auto& t : arena.missileTrails) live += t->missileGone ? 0 : 1;
    if (live > missiles) {
        why << live << " live missile trails for " << missiles << " missiles";
        return why.str();
    }
    return "";
}

int flyingMissiles(const Arena& arena) {
    int n = 0;
    for (const auto& p : arena.players) n += arena.flyingMissile(p->index) ? 1 : 0;
    return n;
}

struct SoakResult {
    bool loaded = false;
    bool ended = false;
    int winner = -1;
    long steps = 0;
    double simulated = 0.0;  // seconds
    int stalls = 0;          // times the pushes were made stronger
    int pickups = 0;         // powerups taken off the level
    int fired = 0;           // missiles launched
    std::string fault;       // first broken rule, with where it happened
};

SoakResult soakMatch(const std::string& levelFile, int players, unsigned seed) {
    Arena arena;
    ArenaGlobals globals(arena);
    FakeClock clock(5000.0);
    std::srand(seed);
    SoakResult r;
    r.loaded = startMatch(arena, levelFile, players);
    RandomControls controls(static_cast<size_t>(players));
    std::vector<Input> inputs;
    std::vector<int> lives(static_cast<size_t>(players), 4);
    double sinceLifeLost = 0.0;

    while (r.simulated < matchCap && !arena.matchOver) {
        frameTime = randomBetween(minStep, maxStep);
        clock.advance(frameTime);
        currentTime = clock.value();
        controls.inputs(arena, frameTime, inputs);
        std::vector<const Powerup*> waiting;
        for (const auto& pu : arena.powerups)
            if (pu->owner == nullptr) waiting.push_back(pu.get());
        std::vector<const MissileParticleEffects*> goneTrails;
        for (const auto& t : arena.missileTrails)
            if (t->missileGone) goneTrails.push_back(t.get());
        const bool runningBefore = !arena.matchOver;
        const int flyingBefore = flyingMissiles(arena);
        for (const Input& in : inputs) apply(arena, in);
        r.fired += std::max(0, flyingMissiles(arena) - flyingBefore);
        arena.update();
        for (const auto& pu : arena.powerups)
            if (pu->owner != nullptr && std::find(waiting.begin(), waiting.end(), pu.get()) != waiting.end()) ++r.pickups;
        ++r.steps;
        r.simulated += frameTime;

        r.fault = brokenRule(arena, lives);
        if (r.fault.empty() && runningBefore) {
            // A new trail may reuse a freed one's address, but it is not gone.
            for (const auto& t : arena.missileTrails)
                if (t->missileGone && std::find(goneTrails.begin(), goneTrails.end(), t.get()) != goneTrails.end())
                    r.fault = "a missile trail outlived its missile by more than a step";
        }
        if (!r.fault.empty()) {
            r.fault += " at step " + std::to_string(r.steps) + " (" + std::to_string(r.simulated) + " s)";
            return r;
        }
        bool lost = false;
        for (const auto& p : arena.players) {
            lost = lost || p->lives < lives[static_cast<size_t>(p->index)];
            lives[static_cast<size_t>(p->index)] = p->lives;
        }
        sinceLifeLost = lost ? 0.0 : sinceLifeLost + frameTime;
        if (sinceLifeLost > stallAfter && controls.strength < maxStrength) {
            controls.strength *= 2.0;
            ++r.stalls;
            sinceLifeLost = 0.0;
        }
    }
    r.ended = arena.matchOver;
    r.winner = arena.winner;
    return r;
}

std::vector<LevelListEntry> shippedLevels() {
    std::vector<LevelListEntry> levels;
    EXPECT_TRUE(loadLevelList("levels/levels.txt", levels));
    EXPECT_FALSE(levels.empty());
    return levels;
}

// Plays every level with 2, 3 and 4 players; seeds from `seed` upward.
// Returns the simulated seconds played; failures are recorded as it goes.
struct RoundTotals {
    int matches = 0;
    int stalls = 0;
    int pickups = 0;
    int fired = 0;
    double simulated = 0.0;  // seconds
};

void soakRound(const std::vector<LevelListEntry>& levels, unsigned seed, RoundTotals& t) {
    for (const LevelListEntry& level : levels) {
        for (int players = 2; players <= 4; ++players) {
            const SoakResult r = soakMatch(level.file, players, seed++);
            const std::string where = level.file + " with " + std::to_string(players) + " players, seed " +
                                      std::to_string(seed - 1);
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
        seed += 100;
    }
    std::cout << "long soak: " << t << " (" << t.simulated / 3600.0 << " h) in " << elapsed() << " s of wall time\n";
}

}  // namespace
