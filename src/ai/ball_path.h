#pragma once
// Where a rolling ball will be: the motion of a ball on the ground under a
// constant push, with the contact drag of the physics step (each second the
// velocity loses twice itself) and gravity along a slope, in closed form.
//
//   v(t) = a/k + (v0 - a/k) e^(-kt)
//   p(t) = p0 + (a/k) t + (v0 - a/k) (1 - e^(-kt)) / k
//
// Only the ground-plane part (x, z) is predicted; the height comes from the
// ground under each predicted point.

#include <cmath>

struct PlaneVec {
    double x = 0.0;
    double z = 0.0;

    PlaneVec operator+(PlaneVec o) const { return {x + o.x, z + o.z}; }
    PlaneVec operator-(PlaneVec o) const { return {x - o.x, z - o.z}; }
    PlaneVec operator*(double s) const { return {x * s, z * s}; }
    double dot(PlaneVec o) const { return x * o.x + z * o.z; }
    double length() const { return std::sqrt(x * x + z * z); }
    PlaneVec unit() const {
        const double l = length();
        return l > 0.0 ? PlaneVec{x / l, z / l} : PlaneVec{};
    }
    // Turned by `radians` counter-clockwise seen from above (x towards -z).
    PlaneVec turned(double radians) const {
        const double c = std::cos(radians), s = std::sin(radians);
        return {x * c + z * s, -x * s + z * c};
    }
};

inline constexpr double contactDrag = 2.0;  // per second, the physics step's friction

struct BallPath {
    PlaneVec p0, v0;
    PlaneVec accel;  // push plus slope gravity, units per second^2

    PlaneVec positionAt(double t) const {
        const PlaneVec terminal = accel * (1.0 / contactDrag);
        const double decay = (1.0 - std::exp(-contactDrag * t)) / contactDrag;
        return p0 + terminal * t + (v0 - terminal) * decay;
    }
    PlaneVec velocityAt(double t) const {
        const PlaneVec terminal = accel * (1.0 / contactDrag);
        return terminal + (v0 - terminal) * std::exp(-contactDrag * t);
    }
};
