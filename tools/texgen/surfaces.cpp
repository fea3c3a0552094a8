// Floor textures: the steel diamond plate with its normal map, and grass.
// Both tile seamlessly: every pattern repeats a whole number of times
// across the image and every noise is periodic.

#include <cmath>
#include <string>

#include "generators.h"

namespace {

// Raised lentil-shaped lugs, one per cell: each row turned the other way
// (+45 / -45 degrees) and shifted half a cell, the classic tread plate.
// Height 0 (plate) to 1 (lug top).
Field diamondPlateHeight(int n, int cells) {
    Field raw(n, n);
    const float cell = float(n) / cells;
    const float a = 0.36f * cell * 1.4142f;  // half length along the diagonal, px
    const float b = 0.12f * cell;            // half width at the middle, px
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int cy = static_cast<int>(y / cell);
            float shift = (cy & 1) ? cell * 0.5f : 0.0f;
            float sx = std::fmod(x + 0.5f + shift, float(n));
            int cx = static_cast<int>(sx / cell);
            float lx = sx - (cx + 0.5f) * cell, ly = y + 0.5f - (cy + 0.5f) * cell;
            float sgn = (cy & 1) ? -1.0f : 1.0f;
            float u = (lx + sgn * ly) * 0.70710678f, v = (-sgn * lx + ly) * 0.70710678f;
            float h = 0;
            float taper = 1 - (u / a) * (u / a);
            if (taper > 0) {
                float q = std::fabs(v) / (b * std::sqrt(taper) + 0.5f);
                if (q < 1) h = std::pow(1 - q * q, 0.45f) * std::pow(taper, 0.15f);
            }
            raw.at(x, y) = h;
        }
    // A 3 x 3 blur rounds the lug edges so they do not alias under linear filtering.
    Field out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float s = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) s += raw.at((x + i + n) % n, (y + j + n) % n);
            out.at(x, y) = s / 9;
        }
    return out;
}

bool writeDiamondPlate(const std::string& runDir) {
    const int n = 512, cells = 8;
    Field height = diamondPlateHeight(n, cells);
    Noise noise(0xD1A30D);
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float h = height.at(x, y);
            // Mottled mill scale plus fine brushing streaks along x.
            float mottle = noise.fbm2(u, v, 4, 4);
            float streak = noise.fbm2(u, v * 0.125f + 0.37f, 64, 2) * 0.5f + noise.fbm2(u, v, 32, 2) * 0.5f;
            float base = 0.50f + 0.07f * mottle + 0.035f * streak;
            // Lug tops are worn bright; the plate darkens close to a lug's foot.
            float occlusion = 0;
            for (int k = 1; k <= 3; ++k) {
                int d = 3 * k;
                occlusion += height.at((x + d) % n, y) + height.at((x - d + n) % n, y) + height.at(x, (y + d) % n) +
                             height.at(x, (y - d + n) % n);
            }
            occlusion = clamp01(occlusion / 12) * (1 - h);
            // Light from the upper left picks out the lugs' slopes.
            float slope = (height.at((x - 1 + n) % n, y) - height.at((x + 1) % n, y)) +
                          (height.at(x, (y - 1 + n) % n) - height.at(x, (y + 1) % n));
            float lum = base * (1 - 0.30f * occlusion) + 0.14f * h * h + 0.35f * slope;
            Rgb steel{lum * 0.97f, lum * 0.99f, lum * 1.04f};
            img.set(x, y, steel);
        }
    bool ok = img.saveJpg(runDir + "/resources/diamond_plate.jpg");
    ok = normalMap(height, 3.5f, true, false).saveJpg(runDir + "/resources/diamond_plate_normal.jpg") && ok;
    return ok;
}

// Anti-aliased blend of colour `c` into pixel (x, y) with coverage `a`,
// wrapping round the edges so the picture tiles.
void blendWrapped(Image& img, int x, int y, Rgb c, float a) {
    int w = img.width(), h = img.height();
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    img.set(x, y, mix(img.get(x, y), c, a));
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float& t) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    t = len2 > 0 ? clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
    float ex = px - ax - t * dx, ey = py - ay - t * dy;
    return std::sqrt(ex * ex + ey * ey);
}

// One grass blade: a gently bent, tapering stroke from a dark base to a
// light tip. Coordinates in pixels, may run past the edges.
void drawBlade(Image& img, float x0, float y0, float angle, float len, float width, float bend, Rgb baseCol,
               Rgb tipCol) {
    // Three straight pieces approximate the bend.
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        float f = i / 3.0f;
        float a = angle + bend * f;
        px[i] = i == 0 ? x0 : px[i - 1] + std::cos(a) * len / 3;
        py[i] = i == 0 ? y0 : py[i - 1] + std::sin(a) * len / 3;
    }
    float minX = px[0], maxX = px[0], minY = py[0], maxY = py[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, px[i]);
        maxX = std::fmax(maxX, px[i]);
        minY = std::fmin(minY, py[i]);
        maxY = std::fmax(maxY, py[i]);
    }
    for (int y = static_cast<int>(std::floor(minY - width - 1)); y <= static_cast<int>(maxY + width + 1); ++y)
        for (int x = static_cast<int>(std::floor(minX - width - 1)); x <= static_cast<int>(maxX + width + 1); ++x) {
            float best = 1e9f, along = 0;
            for (int i = 0; i < 3; ++i) {
                float t;
                float d = segmentDistance(x + 0.5f, y + 0.5f, px[i], py[i], px[i + 1], py[i + 1], t);
                if (d < best) {
                    best = d;
                    along = (i + t) / 3;
                }
            }
            float half = width * 0.5f * (1 - along * 0.85f);
            float cover = clamp01(half + 0.5f - best);
            if (cover > 0) blendWrapped(img, x, y, mix(baseCol, tipCol, along), cover * 0.9f);
        }
}

bool writeGrass(const std::string& runDir) {
    const int n = 512;
    Noise noise(0x6A55);
    Rng rng(0x6A55 + 1);
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float patch = noise.fbm2(u, v, 4, 4) * 0.5f + 0.5f;
            img.set(x, y, mix(hex(0x12300C), hex(0x28561A), patch));
        }
    // Layers of blades, the later ones lighter: light falls on the top of the sward.
    const int layers = 3;
    for (int layer = 0; layer < layers; ++layer) {
        float lift = layer / float(layers - 1);
        for (int i = 0; i < 2600; ++i) {
            float x = rng.range(0, n), y = rng.range(0, n);
            float patch = noise.fbm2(x / n, y / n, 4, 4) * 0.5f + 0.5f;
            Rgb base = mix(hex(0x1A3C10), hex(0x2E5A18), rng.uniform()) * (0.8f + 0.3f * lift);
            Rgb tip = mix(mix(hex(0x5C9A2C), hex(0x8CBC3C), rng.uniform()), hex(0x9AB040), 0.4f * patch) *
                      (0.75f + 0.3f * lift);
            drawBlade(img, x, y, rng.range(0, 2 * kPi), rng.range(12, 26), rng.range(2.0f, 3.4f),
                      rng.range(-0.6f, 0.6f), base, tip);
        }
    }
    return img.saveJpg(runDir + "/resources/grass.jpg");
}

}  // namespace

bool writeSurfaceTextures(const std::string& runDir) {
    bool ok = writeDiamondPlate(runDir);
    ok = writeGrass(runDir) && ok;
    return ok;
}
