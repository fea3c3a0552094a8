#pragma once
// A skin seen as a small spinning ball: an orthographic view of the textured
// sphere on a dark outline, drawn in the 2D overlay (beginOverlay). The HUD
// shows one beside each player's label, the lobbies one beside each seat.

#include <cstdint>

// Draws the ball of skin texture `texture` centred at (cx, cy), radius r
// pixels, its longitude turned by `spin` (0 .. 1 of a turn). Nothing for a
// skin with no texture (negative).
void drawSkinPreview(int32_t texture, double cx, double cy, double r, double spin);

// The turn of a preview at time t (seconds): every preview spins alike.
double skinPreviewSpin(double t);
