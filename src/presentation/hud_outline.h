#pragma once
// HUD marks that stay readable on any sky: text and shapes drawn over a
// black outline, in the 2D overlay's pixels (the HUD's virtual screen).

#include <cstdint>

#include "presentation/font_manager.h"

// Width of the black outline round HUD text and marks, pixels.
inline constexpr int hudOutlineWidth = 2;

// A whole text texture with its bottom-left corner at (x, y), as drawText
// draws it, over a black outline hudOutlineWidth pixels wide: the text's
// own alpha, shifted round a circle, darkens what lies under it first. The
// text keeps its colour.
void drawOutlinedText(int16_t x, int16_t y, const TextTexture& text, FontManager& manager);

// A filled disc of radius r in the current colour, over a black disc
// hudOutlineWidth wider; needs the overlay on and "shouldTexture" off. The
// black keeps the colour's alpha, so a see-through disc keeps a see-through rim.
void drawOutlinedDisc(double cx, double cy, double r, float red, float green, float blue, float alpha = 1.0f);

// A filled disc (one 50-sided polygon, the angle stepped in single
// precision) in the current colour.
void drawFilledDisc(double cx, double cy, double r);

// The filled triangle (x0, y0), (x1, y1), (x2, y2) in colour (r, g, b) over
// the same triangle grown by hudOutlineWidth in black.
void drawOutlinedTriangle(const double xs[3], const double ys[3], float r, float g, float b);
