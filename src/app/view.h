#pragma once
// Questions other subsystems ask about the view being drawn. Answered by the
// cameras; with no Game (unit tests) the eye is the world origin.

#include <cstdint>

#include "math/vec3.h"

// Eye of the view being drawn.
Vec3 eyePosition();
// Whole-number (truncated) distance of p from that eye; used for levels of detail.
int32_t distanceFromEye(const Vec3& p);
// Horizontal heading of the current split-screen view's camera, normalised.
Vec3 viewDirection();
