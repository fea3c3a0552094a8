#include "presentation/skin_preview.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "gfx/shader.h"
#include "math/constants.h"
#include "presentation/hud_outline.h"

namespace {
constexpr double turnRate = 0.8;  // turns a second
}  // namespace

double skinPreviewSpin(double t) { return std::fmod(t * turnRate, 1.0); }

void drawSkinPreview(int32_t texture, double cx, double cy, double r, double spin) {
    if (texture < 0) return;
    setUniformInt(uniforms::shouldTexture, 0);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawFilledDisc(cx, cy, r + hudOutlineWidth);

    // Each point of the disc takes the texture at the longitude and latitude
    // it shows, the longitude turned by the spin, and is shaded by how much
    // it faces the viewer (light from the upper left).
    setUniformInt(uniforms::shouldTexture, 1);
    setUniformInt(uniforms::shouldModulate, 1);
    setUniformInt(uniforms::lighting, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    constexpr int rings = 12;
    constexpr int slices = 24;
    auto vertex = [&](int ring, int slice) {
        // ring 0 at the top (latitude +90), slice 0 at the left edge.
        const double lat = pi / 2.0 - pi * ring / rings;
        const double lon = -pi / 2.0 + pi * slice / slices;
        const double x = std::cos(lat) * std::sin(lon), y = std::sin(lat), z = std::cos(lat) * std::cos(lon);
        const double shade = 0.35 + 0.65 * std::max(0.0, (-0.4 * x + 0.5 * y + 0.77 * z));
        glColor3d(shade, shade, shade);
        glTexCoord2d(lon / twoPi + spin, 1.0 - ring / static_cast<double>(rings));
        glVertex2d(cx + r * x, cy + r * y);
    };
    glBegin(GL_QUADS);
    for (int ring = 0; ring < rings; ++ring)
        for (int slice = 0; slice < slices; ++slice) {
            vertex(ring, slice);
            vertex(ring + 1, slice);
            vertex(ring + 1, slice + 1);
            vertex(ring, slice + 1);
        }
    glEnd();
    setUniformInt(uniforms::shouldModulate, 0);
    glColor3f(1.0f, 1.0f, 1.0f);
}
