#pragma once
// Ways across a level whose parts are joined only by ramps: a coarse grid of
// ground cells over the level, each joined to its neighbours where a ball can
// roll from one to the other (no gap, no step higher than a ramp rises), and
// a breadth-first search from the goal. Used only when the straight way to a
// goal leaves the ground.

#include <cstdint>
#include <vector>

#include "ai/ball_path.h"

class GroundMap;

class RouteFinder {
public:
    // A point to head for on the way from `from` (ground height fromY) to
    // `to`; false when the grid knows no way. Rebuilds the grid when the
    // ground map changed.
    bool nextWaypoint(const GroundMap& ground, PlaneVec from, PlaneVec to, PlaneVec& waypoint);

    static constexpr double cellSize = 2.5;  // units
    static constexpr int maxCells = 6000;    // larger levels get coarser cells

private:
    void build(const GroundMap& ground);
    int cellAt(PlaneVec p) const;
    PlaneVec centre(int cell) const;
    bool joined(int a, int b) const;

    unsigned builtFrom_ = ~0u;
    double minX_ = 0.0, minZ_ = 0.0, size_ = cellSize;
    int cols_ = 0, rows_ = 0;
    std::vector<float> height_;   // ground height per cell; NaN where there is none
    std::vector<uint8_t> inner_;  // ground all round: the way keeps off the edges
    std::vector<int> distance_;   // steps to the goal cell of the last search
    std::vector<int> queue_;
    int goalCell_ = -1;
    int searchedFrom_ = -1;  // start cell of the last search
};
