// Sky images: the default starfield, the dusk, day and aurora sky cubes (one
// image per face) and a tileable cloud sky for single-image levels.

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "generators.h"

namespace {

// A soft round dot added into `img` at (x, y) px, wrapping round the edges.
void addStar(Image& img, float x, float y, float sigma, Rgb colour) {
    const int w = img.width(), h = img.height();
    int reach = static_cast<int>(std::ceil(sigma * 3));
    for (int j = -reach; j <= reach; ++j)
        for (int i = -reach; i <= reach; ++i) {
            int px = static_cast<int>(std::floor(x)) + i, py = static_cast<int>(std::floor(y)) + j;
            float dx = px + 0.5f - x, dy = py + 0.5f - y;
            float k = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            int wx = ((px % w) + w) % w, wy = ((py % h) + h) % h;
            img.set(wx, wy, img.get(wx, wy) + colour * k);
        }
}

Rgb starColour(Rng& rng) {
    // From blue-white through white to pale yellow and orange.
    const Rgb tints[4] = {hex(0xB8CCFF), hex(0xFFFFFF), hex(0xFFF0C8), hex(0xFFD0A0)};
    return tints[rng.below(4)];
}

// The default starfield. It repeats 10 x 10 on each sky face, so nothing in
// it may be large enough, or bright enough, to be recognised from one tile
// to the next: no nebula, no bright stars, no clusters. Stars sit one per
// cell of a jittered 40 x 40 grid (even, never clumped) with brightness
// spread narrowly; under them only a faint grain of noise 32 cells across
// the tile, far below its size. Stars are a few pixels wide, as the
// sky is drawn with linear filtering and no mipmaps.
bool writeSpace(const std::string& runDir) {
    const int n = 512;
    Noise noise(0x5BACE);
    Rng rng(0x5BAD0);
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float grain = noise.fbm2(u, v, 32, 2);
            float tint = noise.fbm2(u, v + 0.5f, 32, 1) * 0.5f + 0.5f;
            Rgb haze = mix(hex(0x0A0614), hex(0x04101A), tint) * (0.5f + 0.5f * grain);
            img.set(x, y, hex(0x020308) + haze);
        }
    const int cells = 40;
    const float cell = static_cast<float>(n) / cells;
    for (int cy = 0; cy < cells; ++cy)
        for (int cx = 0; cx < cells; ++cx) {
            float b = rng.uniform();
            float px = (cx + 0.15f + 0.7f * rng.uniform()) * cell, py = (cy + 0.15f + 0.7f * rng.uniform()) * cell;
            addStar(img, px, py, 0.55f + 0.2f * b, starColour(rng) * (0.3f + 0.35f * b));
        }
    return img.saveJpg(runDir + "/resources/space2.jpg");
}

// ---- the dusk sky cube -------------------------------------------------

// Sun low over the z = -1250 face, a little to the right of its middle.
const V3 kSun = normalized({0.35f, 0.05f, -1.0f});

float hashCell(int x, int y, int z, int salt) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B1u ^ static_cast<uint64_t>(y) * 0x85EBCA77u ^
                 static_cast<uint64_t>(z) * 0xC2B2AE3Du ^ static_cast<uint64_t>(salt) * 0x27D4EB2Fu;
    Rng r(h);
    return r.uniform();
}

// Faint stars high in the sky: at most one per cell of a lattice over directions.
float duskStars(V3 d) {
    const float cells = 160;
    V3 p = d * cells;
    int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y)),
        cz = static_cast<int>(std::floor(p.z));
    if (hashCell(cx, cy, cz, 1) > 0.12f) return 0;
    V3 star{cx + 0.2f + 0.6f * hashCell(cx, cy, cz, 2), cy + 0.2f + 0.6f * hashCell(cx, cy, cz, 3),
            cz + 0.2f + 0.6f * hashCell(cx, cy, cz, 4)};
    V3 off = p - star;
    float r2 = dot(off, off);
    return std::exp(-r2 / (2 * 0.09f)) * (0.3f + 0.7f * hashCell(cx, cy, cz, 5));
}

Rgb duskSky(const Noise& noise, V3 d) {
    float e = d.y;
    V3 flat = normalized({d.x, 0, d.z});
    V3 sunFlat = normalized({kSun.x, 0, kSun.z});
    float towardSun = dot(flat, sunFlat) * 0.5f + 0.5f;  // 1 under the sun, 0 opposite
    float sunSide = towardSun * towardSun;

    // Sky above the horizon: warm at the horizon, violet, then deep blue.
    Rgb horizon = mix(hex(0xC86A8A), hex(0xFF9040), sunSide);
    Rgb mid = mix(hex(0x5A3C7A), hex(0x8A4A70), sunSide);
    Rgb zenith = hex(0x10143A);
    Rgb sky;
    float up = std::fmax(e, 0.0f);
    if (up < 0.25f)
        sky = mix(horizon, mid, smoothstep(0.0f, 0.25f, up));
    else
        sky = mix(mid, zenith, smoothstep(0.25f, 0.85f, up));

    // Below the horizon: a sea of cloud tops under a haze, darkening to the nadir.
    if (e < 0) {
        float down = -e;
        float u = d.x / down, w = d.z / down;  // on a plane under the world
        float tops = noise.fbm3(V3{u * 1.2f, 3.3f, w * 1.2f}, 5) * 0.5f + 0.5f;
        Rgb cloudLit = mix(hex(0x4A3058), hex(0xD07A60), sunSide * (0.4f + 0.6f * tops));
        Rgb deep = mix(hex(0x1A1030), hex(0x2A1838), tops);
        Rgb below = mix(cloudLit, deep, smoothstep(0.05f, 0.7f, down));
        below = below * (0.75f + 0.35f * tops);
        sky = mix(horizon, below, smoothstep(0.0f, 0.08f, down));
    }

    // Streaks of cloud in the lower sky, lit gold on the sun side.
    if (e > 0.005f && e < 0.5f) {
        float u = d.x / (e + 0.06f), w = d.z / (e + 0.06f);  // on a plane above the world
        float c = noise.fbm3(V3{u * 0.35f, 7.7f, w * 1.4f}, 5);
        float cover = smoothstep(-0.05f, 0.35f, c) * smoothstep(0.5f, 0.12f, e) * smoothstep(0.005f, 0.05f, e);
        Rgb cloud = mix(hex(0x503A68), hex(0xFFB070), sunSide * sunSide);
        sky = mix(sky, cloud, cover * 0.8f);
    }

    // The sun and its glow.
    float toSun = dot(d, kSun);
    float glow = std::pow(std::fmax(toSun, 0.0f), 12.0f) * 0.45f + std::pow(std::fmax(toSun, 0.0f), 200.0f) * 0.6f;
    sky = sky + Rgb{1.0f, 0.7f, 0.4f} * glow;
    float disc = smoothstep(0.99955f, 0.99975f, toSun);
    sky = mix(sky, hex(0xFFF0D0), disc);

    // Stars come out towards the zenith.
    float starry = smoothstep(0.35f, 0.8f, e) * (1 - sunSide * 0.6f);
    if (starry > 0) sky = sky + Rgb{0.9f, 0.9f, 1.0f} * (duskStars(d) * starry);
    return sky;
}

// The six sky faces in drawing order, as (corner at texture (0,0), at (1,0),
// at (0,1)) of a cube of half width 1.
struct Face {
    V3 origin, sAxisEnd, tAxisEnd;
};
const V3 c0{-1, 1, 1}, c1{1, 1, 1}, c2{1, 1, -1}, c3{-1, 1, -1}, c4{-1, -1, 1}, c5{1, -1, 1}, c6{1, -1, -1},
    c7{-1, -1, -1};
const Face kFaces[6] = {
    {c4, c7, c0},  // x = -h: c4, c7, c3, c0
    {c3, c7, c2},  // z = -h: c3, c7, c6, c2
    {c6, c5, c2},  // x = +h: c6, c5, c1, c2
    {c5, c4, c1},  // z = +h: c5, c4, c0, c1
    {c4, c5, c7},  // floor:  c4, c5, c6, c7
    {c3, c2, c0},  // ceiling: c3, c2, c1, c0
};

bool writeDuskCube(const std::string& runDir) {
    const int n = 512;
    Noise noise(0xD05C);
    bool ok = true;
    for (int k = 0; k < 6; ++k) {
        const Face& f = kFaces[k];
        V3 sAxis = f.sAxisEnd - f.origin, tAxis = f.tAxisEnd - f.origin;
        Image img(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // The game flips rows on upload: row 0 of the file is t = 1.
                float s = (x + 0.5f) / n, t = 1 - (y + 0.5f) / n;
                V3 d = normalized(f.origin + sAxis * s + tAxis * t);
                img.set(x, y, duskSky(noise, d));
            }
        ok = img.saveJpg(runDir + "/resources/sky_dusk_" + std::to_string(k) + ".jpg") && ok;
    }
    return ok;
}

// ---- the cloud sky cube ------------------------------------------------

// Bright day sky for Cloud Ring, six faces of one scene (like the dusk
// cube), so it neither repeats nor shows the corners of the box: blue
// deepening towards the zenith, fair-weather clouds on a layer above, and a
// sea of cloud below the horizon with glimpses of deep blue between.
const V3 kDaySun = normalized({-0.5f, 0.55f, -0.65f});

Rgb cloudSky(const Noise& noise, V3 d) {
    float e = d.y;
    float up = std::fmax(e, 0.0f);
    Rgb sky = mix(hex(0xB8D4F0), hex(0x4A86D0), smoothstep(0.0f, 0.35f, up));
    sky = mix(sky, hex(0x2A5CB0), smoothstep(0.35f, 1.0f, up));
    if (e > 0.01f) {
        // Clouds on a plane above the world, thinning towards the horizon haze.
        float k = 1.0f / (e + 0.12f);
        float u = d.x * k, w = d.z * k;
        float c = noise.fbm3(V3{u * 0.9f, 1.7f, w * 0.9f}, 5);
        float lit = noise.fbm3(V3{u * 0.9f - 0.08f, 1.7f, w * 0.9f - 0.08f}, 5);
        float cover = smoothstep(0.05f, 0.35f, c) * smoothstep(0.01f, 0.12f, e);
        Rgb cloud = mix(hex(0xA8B4C8), hex(0xFFFFFF), smoothstep(-0.1f, 0.12f, c - lit + 0.04f));
        sky = mix(sky, cloud, cover * 0.95f);
    }
    if (e < 0.0f) {
        // A sea of cloud under the world: bright tops, blue haze in the gaps,
        // fading into the horizon.
        float down = -e;
        float k = 1.0f / (down + 0.05f);
        float u = d.x * k, w = d.z * k;
        float tops = noise.fbm3(V3{u * 0.6f, 5.1f, w * 0.6f}, 5);
        float shade = noise.fbm3(V3{u * 0.6f + 0.05f, 5.1f, w * 0.6f + 0.05f}, 5);
        Rgb gap = mix(hex(0x6A9AD8), hex(0x2E5C9C), smoothstep(0.0f, 0.6f, down));
        Rgb top = mix(hex(0xC8D4E4), hex(0xFFFFFF), smoothstep(-0.1f, 0.1f, tops - shade + 0.03f));
        Rgb below = mix(gap, top, smoothstep(-0.15f, 0.2f, tops));
        sky = mix(hex(0xC8DCF0), below, smoothstep(0.0f, 0.1f, down));
    }
    // The sun's glow, high in the sky.
    float toSun = std::fmax(dot(d, kDaySun), 0.0f);
    sky = sky + Rgb{1.0f, 0.95f, 0.8f} * (std::pow(toSun, 40.0f) * 0.35f);
    sky = mix(sky, hex(0xFFFCF0), smoothstep(0.9993f, 0.9996f, toSun));
    return sky;
}

bool writeCloudCube(const std::string& runDir) {
    const int n = 512;
    Noise noise(0xC1D);
    bool ok = true;
    for (int k = 0; k < 6; ++k) {
        const Face& f = kFaces[k];
        V3 sAxis = f.sAxisEnd - f.origin, tAxis = f.tAxisEnd - f.origin;
        Image img(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float s = (x + 0.5f) / n, t = 1 - (y + 0.5f) / n;
                img.set(x, y, cloudSky(noise, normalized(f.origin + sAxis * s + tAxis * t)));
            }
        ok = img.saveJpg(runDir + "/resources/sky_day_" + std::to_string(k) + ".jpg") && ok;
    }
    return ok;
}

// ---- a tileable sky -----------------------------------------------------

bool writeClouds(const std::string& runDir) {
    const int n = 512;
    Noise noise(0xC10);
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float c = noise.fbm2(u, v, 4, 6, 0.55f);
            // Sampled a little towards the light for the shaded undersides.
            float lit = noise.fbm2(u - 0.02f, v - 0.02f, 4, 6, 0.55f);
            float cover = smoothstep(-0.12f, 0.30f, c);
            float blueTone = noise.fbm2(u, v, 2, 2) * 0.5f + 0.5f;
            Rgb blue = mix(hex(0x3C78C8), hex(0x6CA4E4), blueTone);
            Rgb cloud = mix(hex(0x9AA8C0), hex(0xFFFFFF), smoothstep(-0.15f, 0.15f, lit - c + 0.05f));
            img.set(x, y, mix(blue, cloud, cover));
        }
    return img.saveJpg(runDir + "/resources/sky_clouds.jpg");
}

// ---- the aurora sky cube -----------------------------------------------

// Night sky for Aurora Spire and the menu, six faces of one scene (like the
// dusk cube): ribbons of aurora wandering over the whole sky, each along the
// zero line of a noise over directions, sharp and green on one side, fading
// to violet on the other, with stars between. Everything is a function of
// the view direction, so the faces meet without seams and nothing repeats.
struct AuroraRibbon {
    float scale;  // noise cells per radian
    V3 offset;
    float brightness;
};
const AuroraRibbon kAuroraRibbons[2] = {{3.1f, {0, 0, 0}, 1.0f}, {4.7f, {5.3f, 1.9f, 7.1f}, 0.7f}};

// The slowly changing parts of the sky at one direction, drawn on a grid of
// half the face's resolution and interpolated: the haze, how bright the
// aurora is there, and each ribbon's noise with the length of its gradient
// across the sky, per radian.
struct AuroraSample {
    float haze, strength, field[2], gradient[2];
};

// The sky without its stars.
Rgb auroraSky(const Noise& noise, V3 d, const AuroraSample& c) {
    Rgb col = mix(hex(0x040818), hex(0x0C1430), c.haze);
    float shimmer = 0.5f + 0.5f * noise.fbm3(d * 50.0f + V3{3.7f, 0, 0}, 2);
    for (int k = 0; k < 2; ++k) {
        // Angle from the zero line, in radians: a knife edge on the negative
        // side, a glow a few degrees deep on the positive one.
        float a = c.field[k] / std::fmax(c.gradient[k], 0.8f);
        float body = a >= 0 ? std::exp(-a / 0.02f) : std::exp(a / 0.0026f);
        Rgb hue = mix(hex(0x40FF90), hex(0xB050F0), smoothstep(0.003f, 0.032f, a));
        col = col + hue * (body * shimmer * c.strength * kAuroraRibbons[k].brightness * 0.85f);
    }
    return col;
}

bool writeAuroraCube(const std::string& runDir) {
    const int n = 1024, h = n / 2;
    Noise noise(0xA0A), ribbons(0xA0C);
    Rng rng(0xA0B);
    // Stars as directions, each drawn on every face it falls on or near.
    struct Star {
        V3 d;
        float sigma;  // radians
        Rgb colour;
    };
    std::vector<Star> stars;
    for (int i = 0; i < 8000; ++i) {
        float b = std::pow(rng.uniform(), 3.0f);
        V3 d = randomDirection(rng);
        stars.push_back({d, 0.0009f + 0.0006f * b, starColour(rng) * (0.15f + 0.6f * b)});
    }
    std::vector<Image> faces(6, Image(n, n));
    auto drawFace = [&](int k) {
        const Face& f = kFaces[k];
        V3 sAxis = f.sAxisEnd - f.origin, tAxis = f.tAxisEnd - f.origin;
        V3 centre = f.origin + sAxis * 0.5f + tAxis * 0.5f;
        // The game flips rows on upload: row 0 of the file is t = 1.
        auto direction = [&](float s, float t) { return normalized(f.origin + sAxis * s + tAxis * (1 - t)); };
        // The coarse grid, two samples beyond each edge of the face for the
        // gradients and the interpolation there: sample (i, j) at
        // ((i + 0.5) / h, (j + 0.5) / h), stored at (i + 2, j + 2).
        const int m = h + 4;
        std::vector<V3> cdir(static_cast<size_t>(m) * m);
        std::vector<AuroraSample> coarse(cdir.size());
        auto at = [m](int i, int j) { return static_cast<size_t>(j + 2) * m + i + 2; };
        for (int j = -2; j < h + 2; ++j)
            for (int i = -2; i < h + 2; ++i) {
                V3 d = direction((i + 0.5f) / h, (j + 0.5f) / h);
                AuroraSample& c = coarse[at(i, j)];
                cdir[at(i, j)] = d;
                c.haze = noise.fbm3(d * 3.1f, 4) * 0.5f + 0.5f;
                c.strength = 0.3f + 0.7f * smoothstep(-0.3f, 0.3f, noise.fbm3(d * 3.1f + V3{0, 9.2f, 0}, 2));
                for (int r = 0; r < 2; ++r)
                    c.field[r] = ribbons.fbm3(d * kAuroraRibbons[r].scale + kAuroraRibbons[r].offset, 3);
            }
        for (int j = -1; j < h + 1; ++j)
            for (int i = -1; i < h + 1; ++i) {
                // The gradient in the sky's tangent plane from the steps to the
                // neighbours along the row and the column, which are not quite
                // at right angles away from the face's middle.
                V3 a = cdir[at(i + 1, j)] - cdir[at(i - 1, j)], b = cdir[at(i, j + 1)] - cdir[at(i, j - 1)];
                float aa = dot(a, a), ab = dot(a, b), bb = dot(b, b), det = aa * bb - ab * ab;
                AuroraSample& c = coarse[at(i, j)];
                for (int r = 0; r < 2; ++r) {
                    float fa = coarse[at(i + 1, j)].field[r] - coarse[at(i - 1, j)].field[r];
                    float fb = coarse[at(i, j + 1)].field[r] - coarse[at(i, j - 1)].field[r];
                    float alpha = (fa * bb - fb * ab) / det, beta = (fb * aa - fa * ab) / det;
                    c.gradient[r] = std::sqrt(std::fmax(alpha * fa + beta * fb, 0.0f));
                }
            }
        Image& img = faces[k];
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel (x, y) sits at coarse (x / 2 - 0.25, y / 2 - 0.25).
                float u = x * 0.5f - 0.25f, v = y * 0.5f - 0.25f;
                int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
                float fu = u - i, fv = v - j;
                const AuroraSample &c00 = coarse[at(i, j)], &c10 = coarse[at(i + 1, j)],
                                   &c01 = coarse[at(i, j + 1)], &c11 = coarse[at(i + 1, j + 1)];
                auto lerp2 = [&](float v00, float v10, float v01, float v11) {
                    return (v00 * (1 - fu) + v10 * fu) * (1 - fv) + (v01 * (1 - fu) + v11 * fu) * fv;
                };
                AuroraSample c;
                c.haze = lerp2(c00.haze, c10.haze, c01.haze, c11.haze);
                c.strength = lerp2(c00.strength, c10.strength, c01.strength, c11.strength);
                for (int r = 0; r < 2; ++r) {
                    c.field[r] = lerp2(c00.field[r], c10.field[r], c01.field[r], c11.field[r]);
                    c.gradient[r] = lerp2(c00.gradient[r], c10.gradient[r], c01.gradient[r], c11.gradient[r]);
                }
                img.set(x, y, auroraSky(noise, direction((x + 0.5f) / n, (y + 0.5f) / n), c));
            }
        for (const Star& star : stars) {
            float facing = dot(star.d, centre);
            if (facing < 0.5f) continue;
            V3 p = star.d * (1 / facing) - f.origin;  // on the face's plane
            float px = dot(p, sAxis) / 4 * n - 0.5f, py = (1 - dot(p, tAxis) / 4) * n - 0.5f;
            const int reach = 3;
            int x0 = static_cast<int>(std::floor(px)), y0 = static_cast<int>(std::floor(py));
            for (int y = std::max(y0 - reach, 0); y <= std::min(y0 + reach + 1, n - 1); ++y)
                for (int x = std::max(x0 - reach, 0); x <= std::min(x0 + reach + 1, n - 1); ++x) {
                    V3 off = direction((x + 0.5f) / n, (y + 0.5f) / n) - star.d;
                    float k2 = dot(off, off) / (2 * star.sigma * star.sigma);
                    if (k2 < 12) img.set(x, y, img.get(x, y) + star.colour * std::exp(-k2));
                }
        }
    };
    // The largest sky by far: its faces are drawn side by side, as texgen
    // runs in every build, and written one after the other. Each face
    // depends only on the seeds, so the pictures are the same whatever the
    // order.
    std::vector<std::thread> threads;
    for (int k = 0; k < 6; ++k) threads.emplace_back(drawFace, k);
    for (std::thread& t : threads) t.join();
    bool ok = true;
    for (int k = 0; k < 6; ++k)
        ok = faces[k].saveJpg(runDir + "/resources/sky_aurora_" + std::to_string(k) + ".jpg") && ok;
    return ok;
}

}  // namespace

bool writeSkies(const std::string& runDir) {
    bool ok = writeSpace(runDir);
    ok = writeDuskCube(runDir) && ok;
    ok = writeCloudCube(runDir) && ok;
    ok = writeClouds(runDir) && ok;
    ok = writeAuroraCube(runDir) && ok;
    return ok;
}
