/*
 * Adds, subtracts and scales colours component by component, alpha included and without clamping,
 * so results may leave the 0 to 1 range.
 */
#pragma once
// RGBA colour of four doubles; every operation is raw (no snap rule).

#include "math/vec3.h"

struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;  // default: opaque black

    constexpr Color() = default;
    constexpr Color(double cr, double cg, double cb, double ca) : r(cr), g(cg), b(cb), a(ca) {}
    // With both overloads, four ints match neither better: Color(1, 0, 0, 1) is ambiguous and
    // needs 1.0 or 1.0f.
    constexpr Color(float cr, float cg, float cb, float ca)
        : r(static_cast<double>(cr)), g(static_cast<double>(cg)), b(static_cast<double>(cb)),
          a(static_cast<double>(ca)) {}

    Vec3 rgb() const { return Vec3::raw(r, g, b); }
};

inline Color operator+(const Color& p, const Color& q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
inline Color operator-(const Color& p, const Color& q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
inline Color operator*(const Color& p, double s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
