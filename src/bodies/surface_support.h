#pragma once
// What the ball-against-ball rules need of the surfaces around a ball; the
// physics world answers. Keeps the bodies free of the world that holds them.

#include "math/vec3.h"

class Sphere;

class SurfaceSupport {
public:
    // Normal (not normalised) of the surface `ball` rests on, or zero. The
    // face test behind it may push the ball out of that surface.
    virtual Vec3 supportNormal(Sphere& ball) = 0;
    // Shortens a displacement `move` of `ball` so that it pushes the ball no
    // deeper than half its radius into a face it rests on; returns what was
    // added to `move` (a vector out of the support).
    virtual Vec3 keepOnItsSide(const Sphere& ball, Vec3& move) const = 0;

protected:
    ~SurfaceSupport() = default;
};
