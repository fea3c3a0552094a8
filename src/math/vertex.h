#pragma once
// A point carried together with a direction (and a spare vector no operation reads).

#include "math/vec3.h"

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec3 extra;

    Vertex() = default;
    Vertex(const Vec3& p, const Vec3& n) : position(p), normal(n) {}
    Vertex(double x, double y, double z) : position(Vec3::raw(x, y, z)) {}
};
