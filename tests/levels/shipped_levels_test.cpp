// The level files that ship with the game: they load cleanly and are playable.
#include <gtest/gtest.h>

#include <set>

#include "gfx/clock.h"
#include "arena/physics_world.h"
#include "bodies/sphere.h"
#include "levels/level_data.h"
#include "levels/level_list.h"
#include "support/gl_context.h"

namespace {

class ShippedLevels : public GlTest {
protected:
    // Loads `file` (relative to the run directory) and returns what it printed on stderr.
    static std::string load(const std::string& file, LevelData& level, bool& ok) {
        testing::internal::CaptureStderr();
        ok = level.load(file);
        return testing::internal::GetCapturedStderr();
    }

    // The surface a point hovers over: inside its outline and at most `reach`
    // above its plane; null when none.
    static const FlatSurface* surfaceBelow(const LevelData& level, const Vec3& p, double reach) {
        for (const auto& s : level.surfaces) {
            const double h = s->signedDistance(p);
            if (s->containsPoint(p) && h > 0.0 && h <= reach) return s.get();
        }
        return nullptr;
    }

    // A ball dropped at each spawn point settles there under gravity and
    // surface contacts instead of rolling off.
    static void expectBallsRestAtSpawns(const LevelData& level, const std::string& file) {
        PhysicsWorld world;
        world.setSurfaces(level.surfaces);
        const double savedFrameTime = frameTime;
        frameTime = 1.0 / 60.0;
        for (const Vec3& spawn : level.spawnPoints) {
            Sphere ball;
            ball.setPosition(spawn);
            for (int step = 0; step < 180; ++step) {
                ball.move(frameTime);
                world.stepBall(ball, frameTime);
            }
            const Vec3 moved = subRaw(ball.position, spawn);
            EXPECT_TRUE(ball.onSurface) << file << ": ball from (" << spawn.x << ", " << spawn.y << ", " << spawn.z
                                        << ") is not on a platform after 3 s, at y = " << ball.position.y;
            EXPECT_LT(moved.length(), 2.0) << file << ": ball from (" << spawn.x << ", " << spawn.y << ", "
                                           << spawn.z << ") drifted " << moved.length() << " units in 3 s";
        }
        frameTime = savedFrameTime;
    }

    static void expectSound(const LevelData& level, const std::string& file) {
        std::set<int> kinds;
        for (const auto& s : level.surfaces) {
            kinds.insert(s->kind());
            EXPECT_GT(s->normal.y, 0.0) << file << ": a platform faces down";
            for (int k = 0; k < s->vertexCount(); ++k) {
                const Vec3 v = s->vertex(k);
                EXPECT_LE(std::max(std::abs(v.x), std::abs(v.z)), 60.0) << file << ": a vertex beyond 60 units";
                EXPECT_LE(std::abs(v.y), 30.0) << file << ": a vertex far above or below";
            }
            EXPECT_EQ(s->texCoords.size(), static_cast<size_t>(s->vertexCount())) << file;
        }
        EXPECT_EQ(kinds.size(), 2u) << file << ": triangles and parallelograms both used";
        ASSERT_EQ(level.spawnPoints.size(), 4u) << file;
        // A ball of radius 2 starts just above a platform.
        for (const Vec3& p : level.spawnPoints)
            EXPECT_NE(surfaceBelow(level, p, 3.5), nullptr)
                << file << ": no platform under spawn point (" << p.x << ", " << p.y << ", " << p.z << ")";
        for (size_t i = 0; i < level.spawnPoints.size(); ++i)
            for (size_t j = i + 1; j < level.spawnPoints.size(); ++j)
                EXPECT_GT((level.spawnPoints[i] - level.spawnPoints[j]).length(), 8.0) << file << ": spawns overlap";
    }
};

TEST_F(ShippedLevels, EveryListedLevelLoadsWithNoReportAndIsPlayable) {
    std::vector<LevelListEntry> entries;
    testing::internal::CaptureStdout();
    const bool listOk = loadLevelList("levels/levels.txt", entries);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(listOk) << out;
    EXPECT_EQ(out, "Attempting to load level list from \"levels/levels.txt\"...\n");
    ASSERT_GE(entries.size(), 5u);

    std::set<std::string> files;
    // Both kinds of sky the shipped levels use: six faces of one scene, and
    // none of their own (the default starfield). One image on every face is
    // the docs' example level's, checked by the install tests.
    bool sawGrass = false, sawSixFaces = false, sawDefaultSky = false;
    for (const LevelListEntry& e : entries) {
        files.insert(e.file);
        LevelData level;
        bool ok = false;
        const std::string err = load(e.file, level, ok);
        EXPECT_TRUE(ok) << e.name;
        EXPECT_EQ(err, "") << e.name;
        expectSound(level, e.file);
        expectBallsRestAtSpawns(level, e.file);
        std::set<int> types;
        for (const PowerupPlace& p : level.powerupPlaces) {
            types.insert(p.type);
            EXPECT_NE(surfaceBelow(level, p.position, 6.0), nullptr)
                << e.file << ": powerup over nothing at (" << p.position.x << ", " << p.position.z << ")";
        }
        EXPECT_EQ(types, (std::set<int>{0, 1, 2})) << e.file << ": places for all three powerups";
        for (const SkyTexture& sky : level.skyTextures) EXPECT_GT(sky.texture, 0) << e.file << ": sky image missing";
        sawGrass |= level.grass;
        sawSixFaces |= level.skyTextures.size() == 6;
        sawDefaultSky |= level.skyTextures.empty();
    }
    EXPECT_EQ(files.size(), entries.size()) << "distinct level files";
    EXPECT_TRUE(sawGrass);
    EXPECT_TRUE(sawSixFaces);
    EXPECT_TRUE(sawDefaultSky);
}

TEST_F(ShippedLevels, MenuBackgroundLoadsWithNoReportAndNoPowerups) {
    LevelData level;
    bool ok = false;
    const std::string err = load("levels/menu_background.txt", level, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(level.powerupPlaces.empty());
    expectSound(level, "menu_background.txt");
}

}  // namespace
