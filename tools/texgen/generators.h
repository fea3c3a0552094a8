#pragma once
// Every image the game loads, grouped by kind. Each writer puts its files
// under `runDir` (the folder that holds resources/) and returns false if any
// file could not be written.

#include <string>

#include "image.h"
#include "noise.h"

bool writeSurfaceTextures(const std::string& runDir);  // diamond plate, grass
bool writeBallSkins(const std::string& runDir);        // the four patterned balls
bool writePlanets(const std::string& runDir);          // moon, orange, earth, mars
bool writeSkies(const std::string& runDir);            // space, dusk, day and aurora cubes, clouds
bool writeSprites(const std::string& runDir);          // particle glow, desktop icons

// Equirectangular maps as a GLU sphere samples them: s (x) around the
// equator, row 0 at the north pole. Returns the unit direction of the centre
// of pixel (x, y), with +y through the north pole.
V3 sphereDirection(int x, int y, int width, int height);

constexpr float kPi = 3.14159265f;
