// The planet skins (moon, orange, earth, mars) and their normal maps, as
// equirectangular maps (512 x 256) computed from each pixel's 3D direction.

#include <cmath>
#include <string>
#include <vector>

#include "generators.h"

namespace {

constexpr int kW = 512, kH = 256;

struct Crater {
    V3 centre;
    float radius;  // radians
    float depth;
    float reach;  // cosine of the angle beyond which the crater has no effect
};

std::vector<Crater> scatterCraters(Rng& rng, int count, float minRadius, float maxRadius) {
    std::vector<Crater> out;
    for (int i = 0; i < count; ++i) {
        // Small craters far outnumber large ones.
        float r = minRadius * std::pow(maxRadius / minRadius, std::pow(rng.uniform(), 2.2f));
        out.push_back({randomDirection(rng), r, rng.range(0.6f, 1.0f), std::cos(r * 1.6f)});
    }
    return out;
}

// Relief of the craters at direction d: a bowl below 0 inside the radius, a
// raised rim just outside it. `rim` receives the rim's share (for colouring).
float craterHeight(const std::vector<Crater>& craters, V3 d, float& rim) {
    float h = 0;
    rim = 0;
    for (const Crater& c : craters) {
        float cosA = dot(d, c.centre);
        if (cosA < c.reach) continue;
        float q = std::acos(std::fmin(1.0f, cosA)) / c.radius;
        float bowl = q < 1 ? (q * q - 1) * c.depth : 0.0f;
        float ridge = 0.35f * c.depth * std::exp(-((q - 1) / 0.22f) * ((q - 1) / 0.22f));
        // Scale relief with size so small craters stay shallow.
        float scale = c.radius * 4;
        h += (bowl + ridge) * scale;
        rim += ridge * scale;
    }
    return h;
}

bool writeMoon(const std::string& runDir) {
    Noise noise(0x300);
    Rng rng(0x301);
    auto craters = scatterCraters(rng, 320, 0.02f, 0.22f);
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            V3 d = sphereDirection(x, y, kW, kH);
            float rim;
            float h = craterHeight(craters, d, rim);
            // Dark maria: broad, smooth-edged basins.
            float maria = smoothstep(0.05f, 0.25f, noise.fbm3(d * 1.3f + V3{3, 1, 2}, 4));
            float grit = noise.fbm3(d * 12.0f, 3);
            float lum = 0.62f - 0.26f * maria + 0.05f * grit;
            lum += 0.22f * rim - 0.12f * clamp01(-h * 2);
            lum = clamp01(lum);
            img.set(x, y, {lum * 1.0f, lum * 0.98f, lum * 0.95f});
        }
    return img.savePng(runDir + "/resources/moon.png", false);
}

bool writeOrange(const std::string& runDir) {
    Noise noise(0x0A);
    Field height(kW, kH);
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            V3 d = sphereDirection(x, y, kW, kH);
            float f1, f2;
            noise.worley3(d * 13.0f, f1, f2);
            // Pits at the feature points of the cells: the peel's oil glands.
            float pit = 1 - smoothstep(0.05f, 0.5f, f1);
            float lat = std::asin(d.y);
            // Stem scar at the north pole.
            float stem = smoothstep(0.06f, 0.03f, kPi / 2 - lat);
            float h = -pit * 0.8f + stem * 1.5f;
            height.at(x, y) = h;
            float tone = noise.fbm3(d * 2.5f, 3);
            Rgb c = mix(hex(0xF08A10), hex(0xFFA62A), 0.5f + 0.5f * tone);
            c = c * (1 - 0.18f * pit);
            c = mix(c, hex(0x5E6A1E), stem);
            img.set(x, y, c);
        }
    bool ok = img.saveJpg(runDir + "/resources/orange.jpg");
    ok = normalMap(height, 1.6f, false, true).saveJpg(runDir + "/resources/orange_heightmap.jpg") && ok;
    return ok;
}

bool writeEarth(const std::string& runDir) {
    Noise land(0xEA27), clouds(0xC10D), detail(0xDE7A);
    Field height(kW, kH);
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            V3 d = sphereDirection(x, y, kW, kH);
            float lat = std::asin(d.y);
            float absLat = std::fabs(lat) * 180 / kPi;
            // Warped noise gives ragged coasts; above 0.06 is land (about a third).
            V3 warp{land.fbm3(d * 2 + V3{5, 0, 0}, 3), land.fbm3(d * 2 + V3{0, 7, 0}, 3), 0};
            float c = land.fbm3(d * 1.5f + warp * 0.5f, 6);
            float elev = c - 0.06f;
            Rgb col;
            if (elev < 0) {
                float shallow = smoothstep(-0.10f, 0.0f, elev);
                col = mix(hex(0x0B2A6E), hex(0x2A6AAE), shallow);
                height.at(x, y) = 0;
            } else {
                float moist = detail.fbm3(d * 3, 4);
                float dry = smoothstep(0.2f, 0.5f, 1 - std::fabs(absLat - 24) / 20) * smoothstep(0.3f, -0.1f, moist);
                Rgb green = mix(hex(0x2F6B22), hex(0x4E8A33), 0.5f + moist);
                if (absLat < 12) green = mix(green, hex(0x1E5418), 0.6f);
                col = mix(green, hex(0xC8A866), dry);
                col = mix(col, hex(0x7A8070), smoothstep(50, 65, absLat));  // tundra
                col = mix(col, hex(0x7A5E40), smoothstep(0.16f, 0.28f, elev));  // highlands
                col = mix(col, hex(0xF0F0F0), smoothstep(0.30f, 0.36f, elev));  // snowy peaks
                height.at(x, y) = std::sqrt(elev) * 3.0f;
            }
            // Ice caps with a ragged edge.
            float capEdge = 70 + 8 * detail.fbm3(d * 4 + V3{2, 2, 2}, 3);
            float ice = smoothstep(capEdge - 1.5f, capEdge + 1.5f, absLat);
            col = mix(col, hex(0xF4F8FC), ice);
            // Clouds: swirled bands, thicker at mid latitudes.
            V3 cw{clouds.fbm3(d * 3 + V3{1, 0, 0}, 3), clouds.fbm3(d * 3 + V3{0, 0, 1}, 3), 0};
            float cl = clouds.fbm3(V3{d.x * 2.6f, d.y * 5.0f, d.z * 2.6f} + cw * 0.8f, 5);
            float band = 0.08f * std::cos(lat * 6);
            float cover = smoothstep(0.05f, 0.35f, cl + band) * 0.85f;
            col = mix(col, hex(0xFAFAFA), cover);
            img.set(x, y, col);
        }
    bool ok = img.savePng(runDir + "/resources/earth.png", false);
    ok = normalMap(height, 2.5f, false, true).savePng(runDir + "/resources/earth_normal.png", false) && ok;
    return ok;
}

bool writeMars(const std::string& runDir) {
    Noise noise(0x3A25);
    Rng rng(0x3A26);
    auto craters = scatterCraters(rng, 140, 0.025f, 0.20f);
    Field height(kW, kH);
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            V3 d = sphereDirection(x, y, kW, kH);
            float lat = std::asin(d.y);
            float rim;
            float h = craterHeight(craters, d, rim);
            float terrain = noise.fbm3(d * 2.2f, 6);
            h += terrain * 0.6f;
            height.at(x, y) = h;
            // Dark albedo regions and bright dusty plains.
            float albedo = noise.fbm3(d * 1.4f + V3{9, 3, 1}, 5);
            Rgb col = mix(hex(0xC8693A), hex(0x7A3620), smoothstep(-0.05f, 0.3f, albedo));
            col = mix(col, hex(0xE0A070), smoothstep(0.1f, 0.4f, -albedo) * 0.5f);
            col = col * (0.92f + 0.25f * rim + 0.1f * terrain);
            // A small frosty cap at each pole, the northern one larger.
            float fromPole = (kPi / 2 - std::fabs(lat)) * 180 / kPi;
            float capSize = (lat > 0 ? 11.0f : 7.0f) + 3 * noise.fbm3(d * 5, 3);
            col = mix(col, hex(0xF2E4DC), smoothstep(capSize + 1.5f, capSize - 1.5f, fromPole));
            img.set(x, y, col);
        }
    bool ok = img.savePng(runDir + "/resources/mars.png", false);
    ok = normalMap(height, 9.0f, false, true).savePng(runDir + "/resources/mars_normal.png", false) && ok;
    return ok;
}

}  // namespace

bool writePlanets(const std::string& runDir) {
    bool ok = writeMoon(runDir);
    ok = writeOrange(runDir) && ok;
    ok = writeEarth(runDir) && ok;
    ok = writeMars(runDir) && ok;
    return ok;
}
