// The four patterned ball skins, as equirectangular maps (512 x 256).
// Patterns are computed from the 3D direction of each pixel, so they meet
// across the s = 0 / s = 1 seam and close cleanly at the poles.
//
// The two BMP skins use only colours whose red and blue are equal: a BMP
// decodes in blue-green-red byte order, and these skins look the same
// whichever order the bytes are uploaded in.

#include <cmath>
#include <string>

#include "generators.h"

namespace {

constexpr int kW = 512, kH = 256;
constexpr float kLonPerPixel = 2 * kPi / kW;  // radians of longitude per pixel at the equator

float longitude(int x) { return (x + 0.5f) / kW * 2 * kPi; }
float latitude(int y) { return (0.5f - (y + 0.5f) / kH) * kPi; }

// Slight plastic grain so large flat areas do not look synthetic.
float grain(const Noise& n, V3 d) { return 1 + 0.035f * n.fbm3(d * 24.0f, 2); }

// Beach ball: six longitudinal gores in bold colours with a white cap at each pole.
bool writeStripes(const std::string& runDir) {
    Noise noise(0xB4);
    Image img(kW, kH);
    const Rgb gores[6] = {hex(0xE8261C), hex(0xF6F2E8), hex(0x1F5FD6), hex(0xF6F2E8), hex(0xF8C81C), hex(0xF6F2E8)};
    const float goreWidth = 2 * kPi / 6;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Half a gore of offset keeps a seam off the s = 0 edge.
            float lon = longitude(x) + goreWidth / 2, lat = latitude(y);
            int g = static_cast<int>(lon / goreWidth) % 6;
            // Distance to the nearest gore seam, in equator pixels.
            float within = std::fmod(lon, goreWidth);
            float seamPx = std::fmin(within, goreWidth - within) / kLonPerPixel;
            Rgb c = gores[g];
            c = mix(hex(0x303030), c, smoothstep(0.5f, 2.0f, seamPx));
            // Pole caps: a white disc in a red ring.
            float pole = (kPi / 2 - std::fabs(lat)) / (kPi / kH);  // pixels from the pole
            c = mix(hex(0xE8261C), c, smoothstep(24.5f, 25.5f, pole));
            c = mix(hex(0xF6F2E8), c, smoothstep(16.5f, 17.5f, pole));
            img.set(x, y, c * grain(noise, sphereDirection(x, y, kW, kH)));
        }
    return img.saveJpg(runDir + "/resources/ball4.jpg");
}

// Checks: eight by four squares of green and white with thin grey seams.
bool writeChecks(const std::string& runDir) {
    Image img(kW, kH);
    const float cellLon = 2 * kPi / 8, cellLat = kPi / 4;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float lon = longitude(x), lat = latitude(y) + kPi / 2;
            int i = static_cast<int>(lon / cellLon), j = static_cast<int>(lat / cellLat);
            Rgb c = ((i + j) & 1) ? Rgb{0.12f, 0.66f, 0.12f} : Rgb{0.95f, 0.95f, 0.95f};
            float inLon = std::fmod(lon, cellLon), inLat = std::fmod(lat, cellLat);
            float seamLon = std::fmin(inLon, cellLon - inLon) / kLonPerPixel;
            float seamLat = std::fmin(inLat, cellLat - inLat) / (kPi / kH);
            float seam = std::fmin(seamLon, seamLat);
            c = mix(Rgb{0.25f, 0.25f, 0.25f}, c, smoothstep(0.3f, 1.6f, seam));
            img.set(x, y, c);
        }
    return img.saveBmp(runDir + "/resources/stage1.bmp");
}

// Swirl: three orange and three blue arms winding from pole to pole.
bool writeSwirl(const std::string& runDir) {
    Noise noise(0xB3);
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float lon = longitude(x), lat = latitude(y);
            // Whole turns in longitude keep the arms continuous across s = 0.
            float phase = 3 * lon + 5.0f * lat;
            float s = std::sin(phase);
            // Arm edge width ~1.5 px: the phase changes ~3 * kLonPerPixel per pixel.
            float edge = smoothstep(-0.04f, 0.04f, s);
            Rgb c = mix(hex(0x1C3AA8), hex(0xFF8A1C), edge);
            // A thin cream line between the arms.
            c = mix(hex(0xFFF4E0), c, smoothstep(0.04f, 0.10f, std::fabs(s)));
            // White pole caps hide the point where the arms meet.
            float pole = (kPi / 2 - std::fabs(lat)) / (kPi / kH);
            c = mix(hex(0xFFF4E0), c, smoothstep(9, 11, pole));
            img.set(x, y, c * grain(noise, sphereDirection(x, y, kW, kH)));
        }
    return img.saveJpg(runDir + "/resources/ball3.jpg");
}

// Football: the radial projection of a truncated icosahedron, black
// pentagons and white hexagons with dark seams.
bool writeFootball(const std::string& runDir) {
    const float phi = 1.6180340f;
    V3 pent[12], hexa[20];
    int np = 0, nh = 0;
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            pent[np++] = normalized({0, float(a), b * phi});
            pent[np++] = normalized({float(a), b * phi, 0});
            pent[np++] = normalized({b * phi, 0, float(a)});
        }
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            for (int c : {-1, 1}) hexa[nh++] = normalized({float(a), float(b), float(c)});
            // Icosahedron face centres: cyclic permutations of (1/phi, 0, phi).
            hexa[nh++] = normalized({a / phi, 0, b * phi});
            hexa[nh++] = normalized({0, b * phi, a / phi});
            hexa[nh++] = normalized({b * phi, a / phi, 0});
        }
    // Distance of each face plane from the centre (edge length 1): the ray
    // through a pixel leaves the solid through the face with the largest
    // dot(direction, normal) / distance.
    const float pentDist = 2.32744f, hexDist = 2.26728f;
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int ss = 2;  // 2 x 2 samples keep the seams smooth
            Rgb sum;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    float lon = (x + (i + 0.5f) / ss) / kW * 2 * kPi;
                    float lat = (0.5f - (y + (j + 0.5f) / ss) / kH) * kPi;
                    V3 d{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
                    float best = -1, second = -1;
                    bool bestIsPent = false;
                    for (int k = 0; k < 32; ++k) {
                        bool isPent = k < 12;
                        float score = isPent ? dot(d, pent[k]) / pentDist : dot(d, hexa[k - 12]) / hexDist;
                        if (score > best) {
                            second = best;
                            best = score;
                            bestIsPent = isPent;
                        } else if (score > second) {
                            second = score;
                        }
                    }
                    Rgb c = bestIsPent ? Rgb{0.08f, 0.08f, 0.08f} : Rgb{0.96f, 0.96f, 0.96f};
                    // best - second grows roughly linearly away from an edge.
                    float seam = (best - second) * 2.3f / (kPi / kH);  // ~pixels
                    c = mix(Rgb{0.22f, 0.22f, 0.22f}, c, smoothstep(0.6f, 1.8f, seam));
                    sum = sum + c;
                }
            img.set(x, y, sum * (1.0f / (ss * ss)));
        }
    return img.saveBmp(runDir + "/resources/ball.bmp");
}

}  // namespace

bool writeBallSkins(const std::string& runDir) {
    bool ok = writeStripes(runDir);
    ok = writeChecks(runDir) && ok;
    ok = writeSwirl(runDir) && ok;
    ok = writeFootball(runDir) && ok;
    return ok;
}
