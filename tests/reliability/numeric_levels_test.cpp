// Level files with extreme but readable numbers: coordinates of 1e30,
// zero-length edges, zero-area and coincident surfaces, spawn points inside
// the floor, on top of each other or far outside the world. Each loads or is
// rejected as the level reader's rules say, and random matches on those that
// load keep every ball finite and every step returning (the files are in
// tests/data/reliability/).
#include <gtest/gtest.h>

#include <string>

#include "soak_match.h"

using namespace reliability;

namespace {

std::string dataFile(const std::string& name) {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../data/reliability/" + name;
}

// Read by the level reader without a report.
const char* const loadingLevels[] = {
    "extreme_coordinates.txt",     // platforms and a powerup at 1e30, a 2e30-wide triangle
    "degenerate_surfaces.txt",     // zero-length edges, collinear edges, a 1e-7 square (snapped to a point)
    "coincident_surfaces.txt",     // one floor three times, a wall through it
    "spawns_inside_surfaces.txt",  // centres in and under the floor plane, two at one place
    "coincident_spawn_points.txt", // all four balls start at one point
    "spawns_far_away.txt",         // spawn points at 1e30 and 3e38
};

// Rejected: the numbers do not read as single-precision floats.
const char* const rejectedLevels[] = {
    "beyond_float_range.txt",  // 1e39
    "infinite_edge.txt",       // "inf"
    "nan_edge.txt",            // "nan"
};

TEST(NumericLevels, ExtremeButReadableNumbersLoad) {
    for (const char* name : loadingLevels) {
        LevelData level;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(level.load(dataFile(name))) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(level.spawnPoints.size(), 4u) << name;
        for (const auto& s : level.surfaces)
            for (int k = 0; k < s->vertexCount(); ++k) EXPECT_TRUE(finite(s->vertex(k))) << name << " vertex " << k;
    }
}

TEST(NumericLevels, NumbersBeyondSinglePrecisionAreVectorErrors) {
    for (const char* name : rejectedLevels) {
        LevelData level;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(level.load(dataFile(name))) << name;
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("Line 4: Couldn't parse a 3d vector from line \"") == std::string::npos &&
                      report.find("Line 5: Couldn't parse a 3d vector from line \"") == std::string::npos,
                  true)
            << name << ":\n" << report;
        EXPECT_TRUE(level.surfaces.empty()) << name;
    }
}

// Random matches of 2 and 4 players on each loading level: soakMatch checks
// every step (finite balls and powerups, lives, counters, bounds); a match
// on such a level need not end, since some cannot be fallen off.
TEST(NumericLevels, RandomMatchesStayFiniteAndEveryStepReturns) {
    for (const char* name : loadingLevels) {
        for (int players : {2, 4}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                testing::internal::CaptureStderr();
                const SoakResult r = soakMatch(dataFile(name), players, seed);
                testing::internal::GetCapturedStderr();
                EXPECT_TRUE(r.loaded) << name;
                EXPECT_EQ(r.fault, "") << name << " with " << players << " players, seed " << seed;
            }
        }
    }
}

}  // namespace
