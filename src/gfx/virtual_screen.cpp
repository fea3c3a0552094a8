/*
 * Maps rectangles and mouse points between window units, virtual pixels and drawable pixels. A box
 * from screenBoxFor is stored with setCurrentScreenBox, and setVirtualViewport sends its rectangle
 * through that box to GL. It keeps both rectangles, so that virtualSizeOf can give the exact size
 * back. The box has to be set before the viewport, since storing a new one does not touch the
 * viewport already in GL.
 */
#include "gfx/virtual_screen.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {
ScreenBox current;
PixelRect lastVirtual{0, 0, screenWidth, screenHeight};
PixelRect lastDrawable{0, 0, screenWidth, screenHeight};

int roundToInt(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

ScreenBox screenBoxFor(int drawableWidth, int drawableHeight) {
    ScreenBox s;
    if (drawableWidth <= 0 || drawableHeight <= 0) return s;
    s.drawableWidth = drawableWidth;
    s.drawableHeight = drawableHeight;
    // The tighter direction decides: 1920 x 1080 gives min(1.875, 1.40625), so a box of 1440 x
    // 1080 with bars of 240 at the sides.
    s.scale = std::min(static_cast<double>(drawableWidth) / screenWidth,
                       static_cast<double>(drawableHeight) / screenHeight);
    const int w = std::min(drawableWidth, roundToInt(screenWidth * s.scale));
    const int h = std::min(drawableHeight, roundToInt(screenHeight * s.scale));
    s.box = PixelRect{(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
    return s;
}

PixelRect toDrawable(const ScreenBox& screen, const PixelRect& r) {
    const double s = screen.scale;
    const int x0 = roundToInt(r.x * s);
    const int y0 = roundToInt(r.y * s);
    // The far edge is rounded, not the width: at scale 1.5 a view ending at 341 and one starting
    // there both get the edge 512.
    const int x1 = roundToInt((r.x + r.w) * s);
    const int y1 = roundToInt((r.y + r.h) * s);
    return PixelRect{screen.box.x + x0, screen.box.y + y0, x1 - x0, y1 - y0};
}

ScreenPoint windowToScreen(const ScreenBox& screen, int windowWidth, int windowHeight, double x, double y) {
    ScreenPoint p;
    if (windowWidth <= 0 || windowHeight <= 0) return p;
    // Window units to drawable pixels, y still down.
    const double px = x * screen.drawableWidth / windowWidth;
    const double py = y * screen.drawableHeight / windowHeight;
    // The box counts y from the bottom but the mouse from the top, so this is the height of the
    // bar above the box.
    const double boxTop = screen.drawableHeight - (screen.box.y + screen.box.h);
    // floor, not a plain cast: -0.5 becomes -1 and stays outside, where a cast would make it 0.
    const double vx = std::floor((px - screen.box.x) / screen.scale);
    const double vy = std::floor((py - boxTop) / screen.scale);
    p.inside = vx >= 0 && vx < screenWidth && vy >= 0 && vy < screenHeight;
    p.x = static_cast<int>(vx);
    p.y = static_cast<int>(vy);
    return p;
}

double windowToScreenScale(const ScreenBox& screen, int windowWidth, int /*windowHeight*/) {
    if (windowWidth <= 0) return 1.0;
    return (static_cast<double>(screen.drawableWidth) / windowWidth) / screen.scale;
}

const ScreenBox& currentScreenBox() { return current; }

void setCurrentScreenBox(const ScreenBox& screen) { current = screen; }

void setVirtualViewport(const PixelRect& virtualRect) {
    lastVirtual = virtualRect;
    lastDrawable = toDrawable(current, virtualRect);
    glViewport(lastDrawable.x, lastDrawable.y, lastDrawable.w, lastDrawable.h);
}

void virtualSizeOf(const PixelRect& glViewport, double& width, double& height) {
    // The kept size holds only while the box is the one the viewport was set with; after a change
    // of box the division below answers.
    if (glViewport == lastDrawable && lastDrawable == toDrawable(current, lastVirtual)) {
        width = lastVirtual.w;
        height = lastVirtual.h;
        return;
    }
    width = glViewport.w / current.scale;
    height = glViewport.h / current.scale;
}
