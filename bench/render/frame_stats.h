/*
 * Sorts its own copy of the frame times, reads the median, tail ranks and longest frame from that
 * order, and derives frame rates from the median and the total. An empty run gives all zeros.
 */
#pragma once
// Median and tail of a run of frame times (seconds).

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

struct FrameStats {
    double median = 0.0;  // seconds
    double p95 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    double medianFps = 0.0;
    double meanFps = 0.0;  // frames over the total time
};

// Nearest-rank percentile q (0..1] of sorted values.
inline double percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    // With 10 values, q = 0.95 gives ceil(9.5) = 10, so index 9; the clamp keeps a rank of 0 in
    // range.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

inline FrameStats frameStats(std::vector<double> frames) {
    FrameStats s;
    if (frames.empty()) return s;
    const double total = std::accumulate(frames.begin(), frames.end(), 0.0);
    std::sort(frames.begin(), frames.end());
    const size_t n = frames.size();
    s.median = n % 2 ? frames[n / 2] : 0.5 * (frames[n / 2 - 1] + frames[n / 2]);
    s.p95 = percentile(frames, 0.95);
    s.p99 = percentile(frames, 0.99);
    s.max = frames.back();
    s.medianFps = s.median > 0.0 ? 1.0 / s.median : 0.0;
    // Frames of 0.01 s and 0.03 s give 2 / 0.04 = 50.
    s.meanFps = total > 0.0 ? static_cast<double>(n) / total : 0.0;
    return s;
}
