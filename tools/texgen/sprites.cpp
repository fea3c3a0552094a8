// The particle sprite and the desktop icons.

#include <cmath>
#include <string>

#include "generators.h"

namespace {

// Particle sprite: a white-hot core inside a soft glow that reaches exactly
// zero at the rim, held wholly in the alpha channel over white. Additive
// effects (source alpha, one) add alpha times their colour: the glow, as an
// opaque grey sprite would. Smoke (normal alpha blending) covers only the
// soft disc, not the whole square. White looks the same whichever channel
// order the loader assumes.
bool writeParticle(const std::string& runDir) {
    const int n = 64;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float glow = r < 1 ? (1 - r) * (1 - r) : 0.0f;
            float core = std::exp(-r * r * 22.0f);
            float v = clamp01(glow * 0.85f + core * 0.6f);
            img.set(x, y, {1, 1, 1}, v);
        }
    return img.saveBmp(runDir + "/resources/particle.bmp", true);
}

struct Rgba {
    Rgb c;
    float a = 0;
};

// Paints `top` over `under` (straight alpha).
Rgba over(Rgba top, Rgba under) {
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {};
    Rgb c = (top.c * top.a + under.c * (under.a * (1 - top.a))) * (1.0f / a);
    return {c, a};
}

// One sample of the icon: a red ball resting on a floating steel tile, in a
// unit square with y growing downwards. `px` is one icon pixel in those units,
// so outlines stay about a pixel wide at every size.
Rgba iconSample(float x, float y, float px) {
    const float outline = std::fmax(px * 1.1f, 0.014f);
    Rgba col;  // transparent background

    // Tile: a diamond-shaped top face over two darker side faces.
    const float cx = 0.5f, cy = 0.70f, hw = 0.47f, hh = 0.19f, depth = 0.08f;
    float top = std::fabs(x - cx) / hw + std::fabs(y - cy) / hh;
    bool inSide = false;
    if (std::fabs(x - cx) < hw) {
        // The lower two edges of the diamond, pushed down by `depth`.
        float edgeY = cy + hh * (1 - std::fabs(x - cx) / hw);
        if (y >= edgeY - px && y <= edgeY + depth) inSide = true;
    }
    if (inSide) {
        Rgb side = x < cx ? hex(0x4A5868) : hex(0x364350);
        float edgeY = cy + hh * (1 - std::fabs(x - cx) / hw);
        if (y > edgeY + depth - outline) side = hex(0x1A2028);
        col = over({side, 1}, col);
    }
    if (top <= 1) {
        Rgb face = mix(hex(0xB8C6D4), hex(0x8898A8), clamp01((y - (cy - hh)) / (2 * hh)));
        // Dark rim, a few pixels wide, keeps the tile readable on light desktops.
        if (top > 1 - outline / hh * 0.9f) face = hex(0x1A2028);
        // Soft contact shadow of the ball.
        float sx = (x - 0.5f) / 0.22f, sy = (y - 0.66f) / 0.08f;
        float sh = 1 - smoothstep(0.6f, 1.0f, std::sqrt(sx * sx + sy * sy));
        face = face * (1 - 0.55f * sh);
        col = over({face, 1}, col);
    }

    // Ball, lit from the upper left.
    const float bx = 0.5f, by = 0.40f, br = 0.29f;
    float dx = (x - bx) / br, dy = (y - by) / br;
    float d2 = dx * dx + dy * dy;
    if (d2 <= 1) {
        float dz = std::sqrt(1 - d2);
        V3 n{dx, -dy, dz};
        V3 l = normalized(V3{-0.5f, 0.6f, 0.65f});
        float diff = std::fmax(0.0f, dot(n, l));
        V3 h = normalized(l + V3{0, 0, 1});
        float highlight = std::pow(std::fmax(0.0f, dot(n, h)), 40.0f);
        // A bold white band around the ball shows it rolling.
        float band = std::fabs(dx * 0.62f + dy * 0.70f + dz * 0.36f);
        Rgb base = band < 0.2f ? hex(0xF4F4F0) : hex(0xE0281E);
        Rgb c = base * (0.25f + 0.8f * diff) + Rgb{1, 1, 1} * (0.7f * highlight);
        if (std::sqrt(d2) > 1 - outline / br) c = hex(0x2A0A08);
        col = over({c, 1}, col);
    }
    return col;
}

constexpr int windowIconSize = 64;  // pixels

bool writeIcon(const std::string& runDir, int n) {
    Image img(n, n);
    const int ss = 4;  // 4 x 4 samples per pixel
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb sum;
            float asum = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    Rgba s = iconSample((x + (i + 0.5f) / ss) / n, (y + (j + 0.5f) / ss) / n, 1.0f / n);
                    sum = sum + s.c * s.a;
                    asum += s.a;
                }
            float a = asum / (ss * ss);
            img.set(x, y, asum > 0 ? sum * (1.0f / asum) : Rgb{}, a);
        }
    std::string size = std::to_string(n);
    bool ok = img.savePng(runDir + "/icons/hicolor/" + size + "x" + size + "/apps/rondavex.png", true);
    // The game puts this one on its window; the icon theme is not read at run time.
    if (n == windowIconSize) ok = img.savePng(runDir + "/resources/rondavex-icon.png", true) && ok;
    return ok;
}

}  // namespace

bool writeSprites(const std::string& runDir) {
    bool ok = writeParticle(runDir);
    for (int n : {16, 32, 48, 64, 128, 256}) ok = writeIcon(runDir, n) && ok;
    return ok;
}
