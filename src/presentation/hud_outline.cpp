#include "presentation/hud_outline.h"

#include <GL/glew.h>

#include <cmath>

#include "gfx/shader.h"
#include "math/constants.h"

namespace {

// Offsets of the outline copies: every pixel offset within the outline's
// radius, so the rim is as wide along the diagonals as along the axes.
struct Offset {
    int dx, dy;
};
const Offset outlineOffsets[] = {{-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0},  {2, 1},  {-1, -2}, {0, -2},
                                 {1, -2},  {-1, 2}, {0, 2},  {1, 2},  {-1, -1}, {1, -1}, {-1, 1},  {1, 1},
                                 {-1, 0},  {1, 0},  {0, -1},  {0, 1}};

}  // namespace

void drawOutlinedText(int16_t x, int16_t y, const TextTexture& text, FontManager& manager) {
    beginOverlay();
    manager.lastX = x;
    manager.lastY = y;
    // Destination times (1 - text alpha): black wherever a shifted copy of
    // the glyphs covers, whatever the texture's colour.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    for (const Offset& o : outlineOffsets)
        drawTextureQuad(x + o.dx, y + o.dy, text.texWidth, text.texHeight, text.texture());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawTextureQuad(x, y, text.texWidth, text.texHeight, text.texture());
    endOverlay();
}

void drawFilledDisc(double cx, double cy, double r) {
    constexpr float step = 0.12566371f;  // 2 pi / 50
    const double fullTurn = twoPi;
    glBegin(GL_POLYGON);
    for (float theta = 0.0f; theta < fullTurn; theta += step)
        glVertex2d(cx + r * std::cos(theta), cy + r * std::sin(theta));
    glEnd();
}

void drawOutlinedDisc(double cx, double cy, double r, float red, float green, float blue, float alpha) {
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    drawFilledDisc(cx, cy, r + hudOutlineWidth);
    glColor4f(red, green, blue, alpha);
    drawFilledDisc(cx, cy, r);
}

void drawOutlinedTriangle(const double xs[3], const double ys[3], float r, float g, float b) {
    // Grown about its centre so each edge moves out by about the outline width.
    const double mx = (xs[0] + xs[1] + xs[2]) / 3.0, my = (ys[0] + ys[1] + ys[2]) / 3.0;
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        const double dx = xs[k] - mx, dy = ys[k] - my;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double grow = len > 0.0 ? (len + 2.0 * hudOutlineWidth) / len : 1.0;
        glVertex2d(mx + dx * grow, my + dy * grow);
    }
    glEnd();
    glColor3f(r, g, b);
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) glVertex2d(xs[k], ys[k]);
    glEnd();
}
