// Sky images: the default starfield, the dusk and day sky cubes (one image
// per face) and two tileable skies for single-image levels.

#include <cmath>
#include <string>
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

// ---- tileable skies ----------------------------------------------------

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

// Aurora ribbons over a night sky: each ribbon follows the zero line of a
// periodic noise, sharp and green on one side, fading to violet on the
// other. The ribbons meander in every direction, so the image reads the same
// on every face of the sky cube whichever way the face turns it. Tiles in
// both directions.
bool writeAurora(const std::string& runDir) {
    const int n = 512;
    Noise noise(0xA0A), ribbons(0xA0C);
    Rng rng(0xA0B);
    Image img(n, n);
    struct Ribbon {
        int period;
        float offset, brightness;
    };
    const Ribbon kRibbons[2] = {{2, 0.0f, 1.0f}, {3, 0.43f, 0.7f}};
    // Each ribbon's noise, sampled once per pixel; its gradient comes from
    // neighbouring pixels (wrapping, like the noise).
    std::vector<Field> fields;
    for (const Ribbon& r : kRibbons) {
        Field f(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) f.at(x, y) = ribbons.fbm2((x + 0.5f) / n + r.offset, (y + 0.5f) / n, r.period, 3);
        fields.push_back(std::move(f));
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float haze = noise.fbm2(u, v, 2, 4) * 0.5f + 0.5f;
            Rgb col = mix(hex(0x040818), hex(0x0C1430), haze);
            float shimmer = 0.5f + 0.5f * noise.fbm2(u, v, 32, 2);
            float strength = 0.3f + 0.7f * smoothstep(-0.3f, 0.3f, noise.fbm2(u + 0.3f, v + 0.6f, 2, 2));
            for (size_t k = 0; k < fields.size(); ++k) {
                const Field& fk = fields[k];
                float f = fk.at(x, y);
                float gx = (fk.at((x + 1) % n, y) - fk.at((x + n - 1) % n, y)) * (n / 2.0f);
                float gy = (fk.at(x, (y + 1) % n) - fk.at(x, (y + n - 1) % n)) * (n / 2.0f);
                // Distance from the zero line, in image widths.
                float d = f / std::fmax(std::sqrt(gx * gx + gy * gy), 0.5f);
                float body = d >= 0 ? std::exp(-d / 0.03f) : std::exp(d / 0.004f);
                Rgb hue = mix(hex(0x40FF90), hex(0xB050F0), smoothstep(0.005f, 0.05f, d));
                col = col + hue * (body * shimmer * strength * kRibbons[k].brightness * 0.85f);
            }
            img.set(x, y, col);
        }
    for (int i = 0; i < 260; ++i) {
        float b = std::pow(rng.uniform(), 3.0f);
        addStar(img, rng.range(0, n), rng.range(0, n), 0.6f + 0.4f * b, starColour(rng) * (0.2f + 0.6f * b));
    }
    return img.saveJpg(runDir + "/resources/sky_aurora.jpg");
}

}  // namespace

bool writeSkies(const std::string& runDir) {
    bool ok = writeSpace(runDir);
    ok = writeDuskCube(runDir) && ok;
    ok = writeCloudCube(runDir) && ok;
    ok = writeClouds(runDir) && ok;
    ok = writeAurora(runDir) && ok;
    return ok;
}
