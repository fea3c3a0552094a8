// The number markers over close balls: spread sideways until no two boxes
// overlap, the rest left where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presentation/marker_layout.h"

namespace {

const MarkerBox box{16.0, 30.0};

bool overlap(double xa, double ya, double xb, double yb) {
    return std::fabs(xa - xb) < box.width && std::fabs(ya - yb) < box.height;
}

struct Case {
    const char* name;
    std::vector<double> xs, ys;
    std::vector<size_t> still;  // markers clear of the crowd, which stay where they are
};

// Whatever the crowd, no two boxes overlap afterwards; markers clear of it
// do not move (a neighbour the spread crowd reaches is pushed on).
TEST(MarkerLayout, NoTwoMarkersOverlapAndClearOnesStay) {
    const Case cases[] = {
        {"four on one spot", {500, 500, 500, 500}, {300, 300, 300, 300}, {}},
        {"one behind another", {500, 503}, {300, 318}, {}},
        {"a close row of three", {400, 405, 410}, {300, 300, 300}, {}},
        {"a chain across rows", {400, 410, 420, 430}, {300, 320, 340, 360}, {}},
        {"a close pair and two clear", {100, 104, 600, 900}, {200, 200, 200, 600}, {2, 3}},
        {"a crowd that reaches its neighbour", {300, 300, 300, 330}, {400, 400, 400, 400}, {}},
        {"stacked, no overlap", {500, 500}, {300, 340}, {0, 1}},
        {"side by side, no overlap", {500, 516}, {300, 300}, {0, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<double> at = spreadMarkers(c.xs, c.ys, box);
        ASSERT_EQ(at.size(), c.xs.size()) << c.name;
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t j = i + 1; j < at.size(); ++j)
                EXPECT_FALSE(overlap(at[i], c.ys[i], at[j], c.ys[j])) << c.name << ": " << i << " and " << j;
        for (size_t i : c.still) EXPECT_EQ(at[i], c.xs[i]) << c.name << ": marker " << i;
    }
    const std::vector<double> reached = spreadMarkers(cases[5].xs, cases[5].ys, box);
    EXPECT_GT(reached[3], 330.0) << "the neighbour is pushed on, not across the crowd";
}

// Two markers on one spot part evenly about it, the lower number on the
// left; a pair just overlapping moves no further than it takes.
TEST(MarkerLayout, OverlappingMarkersMoveApartEvenlyAndNoFurtherThanNeeded) {
    const std::vector<double> same = spreadMarkers({500, 500}, {300, 300}, box);
    EXPECT_NEAR(same[0], 500 - box.width / 2, 1e-3);
    EXPECT_NEAR(same[1], 500 + box.width / 2, 1e-3);
    const std::vector<double> near = spreadMarkers({500, 510}, {300, 310}, box);
    EXPECT_NEAR(near[0], 497, 1e-3);
    EXPECT_NEAR(near[1], 513, 1e-3);
    const std::vector<double> four = spreadMarkers({500, 500, 500, 500}, {300, 300, 300, 300}, box);
    for (size_t i = 1; i < four.size(); ++i) EXPECT_LT(four[i - 1], four[i]) << "numbers in order, left to right";
    EXPECT_NEAR((four[0] + four[3]) / 2, 500, 1e-3) << "the group stays centred on its spot";
}

}  // namespace
