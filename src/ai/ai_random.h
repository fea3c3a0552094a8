#pragma once
// The computer players' own generator (SplitMix64): seeded per player, so a
// match with computer players repeats exactly from its seed and the C
// library's rand() stream, which the game's effects use, is left alone.

#include <cstdint>

class AiRandom {
public:
    explicit AiRandom(uint64_t seed = 0) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // In (-1, 1), more often near 0 (the sum of two uniforms, centred).
    double symmetric() { return uniform() + uniform() - 1.0; }

private:
    uint64_t state_;
};
