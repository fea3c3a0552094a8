#pragma once
// Questions other subsystems ask about the view being drawn. The cameras of
// the running game answer them through a ViewSource; with none set (unit
// tests, a window-less host) the eye is the world origin.

#include <cstdint>

#include "math/vec3.h"

// Eye of the view being drawn.
Vec3 eyePosition();
// Whole-number (truncated) distance of p from that eye; used for levels of detail.
int32_t distanceFromEye(const Vec3& p);
// Horizontal heading of the current split-screen view's camera, normalised
// (zero in the shared view).
Vec3 viewDirection();

// The levels-of-detail rule every body shares: the distance from the eye
// clamped to 25 .. 300 units, as a fraction 0 (nearest) .. 1 (farthest) in
// single precision.
float detailFraction(const Vec3& p);

// Whoever owns the cameras answers for the view being drawn.
class ViewSource {
public:
    virtual Vec3 viewEye() const = 0;
    virtual Vec3 viewHeading() const = 0;

protected:
    ~ViewSource() = default;
};

// Sets the answering source; nullptr for none.
void setViewSource(const ViewSource* source);
const ViewSource* currentViewSource();
