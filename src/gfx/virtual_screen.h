#pragma once
// The game's 1024 x 768 screen as a virtual screen: drawn into the largest
// 4:3 box that fits the window's drawable, centred, black bars outside it.
// Every viewport, overlay and mouse position of the game is given in pixels
// of the virtual screen and goes through here to the drawable's real pixels.
//
// The box math is pure; the current box (refreshed once a frame from the
// drawable size) and setVirtualViewport are the only state.

#include "gfx/screen.h"

// A rectangle in pixels, GL convention: (x, y) the bottom-left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where the virtual screen lies in a drawable.
struct ScreenBox {
    PixelRect box{0, 0, screenWidth, screenHeight};  // drawable pixels, y from the bottom
    int drawableWidth = screenWidth;
    int drawableHeight = screenHeight;
    double scale = 1.0;  // drawable pixels per virtual pixel
};

// The largest centred 4:3 box of a drawable (pixels). A drawable with no
// area gives the unscaled box, so nothing divides by zero.
ScreenBox screenBoxFor(int drawableWidth, int drawableHeight);

// A viewport in virtual pixels (GL convention) as drawable pixels. Each edge
// is rounded on its own, so views that tile the virtual screen tile the box.
PixelRect toDrawable(const ScreenBox& screen, const PixelRect& virtualRect);

// A mouse position in the virtual screen: origin at its top-left, y down,
// as the menus take it; inside is false on the bars.
struct ScreenPoint {
    bool inside = false;
    int x = 0;
    int y = 0;
};

// Window coordinates (SDL's mouse units, origin top-left; on a high-DPI
// screen a window unit can be several drawable pixels) to the virtual screen.
ScreenPoint windowToScreen(const ScreenBox& screen, int windowWidth, int windowHeight, double x, double y);

// Virtual pixels per window unit, for mouse motion (drags).
double windowToScreenScale(const ScreenBox& screen, int windowWidth, int windowHeight);

// ---- the current box ---------------------------------------------------

// The box of the frame being drawn (the unscaled box until set).
const ScreenBox& currentScreenBox();
void setCurrentScreenBox(const ScreenBox& screen);

// glViewport of a virtual-screen viewport through the current box.
void setVirtualViewport(const PixelRect& virtualRect);

// The size in virtual pixels of a GL viewport (drawable pixels): the
// virtual viewport last set when it is that one, else the viewport divided
// by the scale. The 2D overlay takes its coordinates from this.
void virtualSizeOf(const PixelRect& glViewport, double& width, double& height);
