#pragma once
// The game's screen: every projection, viewport, HUD position and menu
// layout is given in pixels of this 1024 x 768 window, origin as GL or SDL
// has it where each is used.

inline constexpr int screenWidth = 1024;
inline constexpr int screenHeight = 768;
