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
// single precision. In a view less tall than the full window the distance
// is first multiplied by the view's detail scale (before it is truncated),
// so a body gets as many triangles per pixel as in the full-window view.
float detailFraction(const Vec3& p);
// The whole-number distance detailFraction works from: the distance from the
// eye times the view's detail scale, truncated towards zero.
int32_t detailDistance(const Vec3& p);

// Whoever owns the cameras answers for the view being drawn.
class ViewSource {
public:
    virtual Vec3 viewEye() const = 0;
    virtual Vec3 viewHeading() const = 0;
    // Full window height over the view's height, both in virtual-screen
    // pixels (the field of view is vertical): 1 for a view as tall as the
    // window, 2 for the split-screen views of 384 pixels.
    virtual double viewDetailScale() const { return 1.0; }

protected:
    ~ViewSource() = default;
};

// Sets the answering source; nullptr for none.
void setViewSource(const ViewSource* source);
const ViewSource* currentViewSource();
