#include "presentation/marker_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A hair more than touching, so that pushed-apart boxes do not count as
// overlapping again through rounding.
constexpr double clearance = 1e-6;
constexpr int maxRounds = 200;

bool rowsOverlap(double ya, double yb, double height) { return std::fabs(ya - yb) < height; }

}  // namespace

std::vector<double> spreadMarkers(const std::vector<double>& xs, const std::vector<double>& ys, MarkerBox box) {
    std::vector<double> at = xs;
    const size_t n = std::min(xs.size(), ys.size());
    at.resize(n);
    // Each round pushes every overlapping pair apart by half the overlap
    // each, all pushes worked out from where the round began, so a crowd on
    // one spot spreads evenly about it; a handful of markers settles in a
    // few rounds.
    std::vector<double> push(n);
    for (int round = 0; round < maxRounds; ++round) {
        bool moved = false;
        std::fill(push.begin(), push.end(), 0.0);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                if (!rowsOverlap(ys[i], ys[j], box.height)) continue;
                const double gap = at[j] - at[i];
                const double overlap = box.width - std::fabs(gap);
                if (overlap <= 0.0) continue;
                const double half = 0.5 * (overlap + clearance);
                const double side = gap >= 0.0 ? 1.0 : -1.0;  // on the same spot i goes left
                push[i] -= side * half;
                push[j] += side * half;
                moved = true;
            }
        if (!moved) break;
        for (size_t i = 0; i < n; ++i) at[i] += push[i];
    }
    return at;
}
