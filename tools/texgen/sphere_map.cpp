/*
 * Turns pixel centres of a longitude-latitude map into unit direction vectors.
 */
#include <cmath>

#include "generators.h"

V3 sphereDirection(int x, int y, int width, int height) {
    float lon = (x + 0.5f) / width * 2 * kPi;
    // Top rows give positive latitude, so +y is up.
    float lat = (0.5f - (y + 0.5f) / height) * kPi;
    return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}
