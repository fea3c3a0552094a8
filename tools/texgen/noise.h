#pragma once
// Deterministic randomness for the generated images: a seeded generator and
// lattice noises built from it. Same seed, same picture, on every machine.

#include <cstdint>

// splitmix64: small, fast and good enough for pictures.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    float uniform() { return (next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>((next() >> 33) % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 normalized(V3 v);
// A uniformly distributed point on the unit sphere.
V3 randomDirection(Rng& rng);

class Noise {
public:
    explicit Noise(uint64_t seed);

    // Gradient noise, roughly -1..1, one lattice cell per unit.
    float grad3(V3 p) const;
    // 2D gradient noise that repeats every `period` units in x and y
    // (period 1..256).
    float grad2(float x, float y, int period) const;

    // Sums of octaves, each twice the frequency and `gain` the amplitude of
    // the one before; normalised to roughly -1..1.
    float fbm3(V3 p, int octaves, float gain = 0.5f) const;
    // Tileable over the unit square: (u, v) in [0,1), `period` cells across
    // at the first octave.
    float fbm2(float u, float v, int period, int octaves, float gain = 0.5f) const;

    // Distance to the nearest and second-nearest feature point of a cellular
    // noise (one point per unit cell).
    void worley3(V3 p, float& f1, float& f2) const;
    // Tileable cellular noise over the unit square, `period` cells across.
    void worley2(float u, float v, int period, float& f1, float& f2) const;

private:
    int hash(int x, int y, int z) const;
    unsigned char perm_[512];
};
