// What a client makes of the host's snapshots: the blend between two, and
// the arena they are put into.
#include <gtest/gtest.h>

#include "arena/arena.h"
#include "bodies/sphere.h"
#include "net/world_state.h"
#include "players/player.h"
#include "powerups/powerup.h"

using namespace net;

namespace {
Snapshot twoBalls(double t, const Vec3& p0, const Vec3& v0) {
    Snapshot s;
    s.hostTime = t;
    s.balls.resize(2);
    s.balls[0].position = p0;
    s.balls[0].velocity = v0;
    s.balls[0].lives = 4;
    s.balls[1].lives = 4;
    return s;
}
}  // namespace

TEST(SnapshotBlend, ABallMovesAlongItsWayAndARespawnIsNotGlidedAcross) {
    // Rolling: halfway is halfway.
    Snapshot a = twoBalls(1.0, Vec3(0, 2, 0), Vec3(30, 0, 0));
    Snapshot b = twoBalls(1.1, Vec3(3, 2, 0), Vec3(30, 0, 0));
    EXPECT_NEAR(blendSnapshots(a, b, 0.5).balls[0].position.x, 1.5, 1e-9);
    // Put back on its spawn point 20 units up with a life less: until b's
    // moment it goes on falling from a, then it is at the spawn point.
    a = twoBalls(1.0, Vec3(30, -498, 0), Vec3(0, -45, 0));
    b = twoBalls(1.1, Vec3(30, -480, 0), Vec3());
    b.balls[0].lives = 3;
    const Snapshot early = blendSnapshots(a, b, 0.8);
    EXPECT_NEAR(early.balls[0].position.y, -498 - 45 * 0.08, 1e-9);
    EXPECT_EQ(early.balls[0].lives, 4);
    const Snapshot late = blendSnapshots(a, b, 1.0);
    EXPECT_EQ(late.balls[0].position.y, -480);
    EXPECT_EQ(late.balls[0].lives, 3);
}

TEST(WorldMirror, PowerupsFollowTheHostsAndReplacedMissilesLeaveNoTrailBehind) {
    Arena arena;
    arena.addPlayer(0);
    arena.addPlayer(1);
    WorldMirror mirror;
    Snapshot s = twoBalls(1.0, Vec3(1, 2, 3), Vec3());
    s.powerups.push_back(PowerupState{7, fastBallType, -1, false, Vec3(5, 1, 5), Vec3()});
    for (uint32_t id = 100; id < 1100; ++id) {
        // A host (or a forged packet) that names a new missile every time.
        s.powerups.resize(1);
        s.powerups.push_back(PowerupState{id, missileType, 1, true, Vec3(0, 1, 0), Vec3(40, 0, 0)});
        mirror.apply(arena, s);
    }
    ASSERT_EQ(arena.powerups.size(), 2u);
    EXPECT_EQ(arena.powerups[0]->typeIndex, fastBallType);
    EXPECT_EQ(arena.powerups[1]->owner, arena.players[1].get());
    EXPECT_LE(arena.missileTrails.size(), 2u) << "trails of missiles the host no longer has pile up";
    EXPECT_EQ(arena.players[0]->ball->position, Vec3(1, 2, 3));
}
