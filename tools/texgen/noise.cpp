/*
 * Turns a seed into repeatable random numbers and into smooth or cellular patterns over 2D and 3D
 * points. Constructing a noise draws on the generator to shuffle a byte table; after that, results
 * depend only on the table and the arguments, so calls can come in any order or from several
 * threads. Gradient noise blends values hashed from the corners of a cell, fractal sums stack it
 * at doubling frequencies, and cellular noise hashes each cell to place one point in it. The 2D
 * forms wrap cell numbers before hashing, which makes them tile.
 */
#include "noise.h"

#include <cmath>

uint64_t Rng::next() {
    // The step is odd, so the state visits all 2^64 values before repeating; unsigned overflow is
    // intended.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

V3 normalized(V3 v) {
    float len = std::sqrt(dot(v, v));
    // A zero vector has no direction, so +z stands in and avoids a division by zero.
    return len > 0 ? v * (1.0f / len) : V3{0, 0, 1};
}

V3 randomDirection(Rng& rng) {
    // Equal steps in z cut equal areas from a sphere, so uniform z and angle give no crowding at
    // the poles.
    float z = rng.range(-1, 1);
    float a = rng.range(0, 6.2831853f);
    float r = std::sqrt(std::fmax(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

namespace {

// Slope and curvature are zero at t = 0 and 1, which hides creases between cells.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The twelve edge directions of a cube, four of them twice so a 4-bit hash
// picks one, as in improved Perlin noise.
const float kGrad3[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                             {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
                             {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

inline float grad3At(int h, float x, float y, float z) {
    const float* g = kGrad3[h & 15];
    return g[0] * x + g[1] * y + g[2] * z;
}

// Sixteen evenly spread directions: fewer axis-aligned streaks than the
// usual eight.
inline float grad2At(int h, float x, float y) {
    static const float kDirs[16][2] = {
        {1.0f, 0.0f},     {0.9239f, 0.3827f},   {0.7071f, 0.7071f},   {0.3827f, 0.9239f},
        {0.0f, 1.0f},     {-0.3827f, 0.9239f},  {-0.7071f, 0.7071f},  {-0.9239f, 0.3827f},
        {-1.0f, 0.0f},    {-0.9239f, -0.3827f}, {-0.7071f, -0.7071f}, {-0.3827f, -0.9239f},
        {0.0f, -1.0f},    {0.3827f, -0.9239f},  {0.7071f, -0.7071f},  {0.9239f, -0.3827f}};
    const float* g = kDirs[h & 15];
    // At a cell's centre a diagonal direction gives 0.7071 * (0.5 + 0.5) = 0.7071; the factor
    // lifts that to about 1.
    return 1.4142f * (g[0] * x + g[1] * y);
}

inline int fastFloor(float v) {
    // The cast truncates towards zero, so -1.5 becomes -1 and needs the step down to -2.
    int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

int wrap(int i, int period) {
    // The remainder keeps the sign of i: wrap(-1, 8) gets -1, then 7. The period must be positive.
    int m = i % period;
    return m < 0 ? m + period : m;
}

}  // namespace

Noise::Noise(uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 256; ++i) perm_[i] = static_cast<unsigned char>(i);
    for (int i = 255; i > 0; --i) {
        int j = rng.below(i + 1);
        unsigned char t = perm_[i];
        perm_[i] = perm_[j];
        perm_[j] = t;
    }
    // The second copy lets hash add two values up to 255 each and index as far as 510 without
    // masking.
    for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
}

int Noise::hash(int x, int y, int z) const { return perm_[perm_[perm_[x & 255] + (y & 255)] + (z & 255)]; }

float Noise::grad3(V3 p) const {
    int X = fastFloor(p.x), Y = fastFloor(p.y), Z = fastFloor(p.z);
    float x = p.x - X, y = p.y - Y, z = p.z - Z;
    float u = fade(x), v = fade(y), w = fade(z);
    float n000 = grad3At(hash(X, Y, Z), x, y, z);
    float n100 = grad3At(hash(X + 1, Y, Z), x - 1, y, z);
    float n010 = grad3At(hash(X, Y + 1, Z), x, y - 1, z);
    float n110 = grad3At(hash(X + 1, Y + 1, Z), x - 1, y - 1, z);
    float n001 = grad3At(hash(X, Y, Z + 1), x, y, z - 1);
    float n101 = grad3At(hash(X + 1, Y, Z + 1), x - 1, y, z - 1);
    float n011 = grad3At(hash(X, Y + 1, Z + 1), x, y - 1, z - 1);
    float n111 = grad3At(hash(X + 1, Y + 1, Z + 1), x - 1, y - 1, z - 1);
    return lerp(lerp(lerp(n000, n100, u), lerp(n010, n110, u), v),
                lerp(lerp(n001, n101, u), lerp(n011, n111, u), v), w);
}

float Noise::grad2(float px, float py, int period) const {
    int X = fastFloor(px), Y = fastFloor(py);
    float x = px - X, y = py - Y;
    // With period 4, cell 3 has corner 0 as its right neighbour, so opposite edges share
    // gradients.
    int x0 = wrap(X, period), x1 = x0 + 1 == period ? 0 : x0 + 1;
    int y0 = wrap(Y, period), y1 = y0 + 1 == period ? 0 : y0 + 1;
    float u = fade(x), v = fade(y);
    float n00 = grad2At(hash(x0, y0, 0), x, y);
    float n10 = grad2At(hash(x1, y0, 0), x - 1, y);
    float n01 = grad2At(hash(x0, y1, 0), x, y - 1);
    float n11 = grad2At(hash(x1, y1, 0), x - 1, y - 1);
    return lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

float Noise::fbm3(V3 p, int octaves, float gain) const {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * grad3(p);
        norm += amp;
        amp *= gain;
        // An odd offset per octave keeps lattice points from lining up.
        p = p * 2.0f + V3{17.31f, 5.73f, 11.17f};
    }
    // Dividing by the summed amplitudes keeps the range independent of octaves, which must be at
    // least 1.
    return sum / norm;
}

float Noise::fbm2(float u, float v, int period, int octaves, float gain) const {
    float sum = 0, amp = 1, norm = 0;
    // Hash repeats after 256 cells, so finer octaves are dropped: period 32 with 6 octaves sums
    // only 32, 64, 128 and 256.
    for (int i = 0; i < octaves && period <= 256; ++i) {
        // Whole-number offsets keep every octave periodic.
        sum += amp * grad2(u * period + 37 * i, v * period + 91 * i, period);
        norm += amp;
        amp *= gain;
        period *= 2;
    }
    return sum / norm;
}

void Noise::worley3(V3 p, float& f1, float& f2) const {
    int X = static_cast<int>(std::floor(p.x)), Y = static_cast<int>(std::floor(p.y)),
        Z = static_cast<int>(std::floor(p.z));
    f1 = f2 = 1e9f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int cx = X + dx, cy = Y + dy, cz = Z + dz;
                int h = hash(cx, cy, cz);
                // Table values over 256 lie in [0, 1), keeping the point inside its own cell.
                V3 f{cx + perm_[h] / 256.0f, cy + perm_[(h + 71) & 255] / 256.0f, cz + perm_[(h + 151) & 255] / 256.0f};
                V3 d = f - p;
                float dist = std::sqrt(dot(d, d));
                if (dist < f1) {
                    // The old nearest must move to f2 before f1 is overwritten.
                    f2 = f1;
                    f1 = dist;
                } else if (dist < f2) {
                    f2 = dist;
                }
            }
}

void Noise::worley2(float u, float v, int period, float& f1, float& f2) const {
    float px = u * period, py = v * period;
    int X = static_cast<int>(std::floor(px)), Y = static_cast<int>(std::floor(py));
    f1 = f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = X + dx, cy = Y + dy;
            // Only the hash uses wrapped cells; the position below keeps cx and cy, so distances
            // stay right across the seam.
            int h = hash(wrap(cx, period), wrap(cy, period), 7);
            float fx = cx + perm_[h] / 256.0f, fy = cy + perm_[(h + 71) & 255] / 256.0f;
            float dist = std::sqrt((fx - px) * (fx - px) + (fy - py) * (fy - py));
            if (dist < f1) {
                f2 = f1;
                f1 = dist;
            } else if (dist < f2) {
                f2 = dist;
            }
        }
}
