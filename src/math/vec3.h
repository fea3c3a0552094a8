#pragma once
// Three-component double vector with the game's snap rule.
//
// Game logic never keeps a vector shorter than 1e-6: such a vector becomes
// exactly (0, 0, 0), so decaying velocities reach zero and directions between
// nearly coincident points come out as zero vectors that callers can test for.
//
// Naming convention (important for every caller):
//   - Vec3(x, y, z), operator+, operator-, cross(), setX/Y/Z, scaled(),
//     normalized(), withLength() are SNAPPED.
//   - Vec3::raw(x, y, z), addRaw(), subRaw(), crossRaw(), unary minus,
//     a * s, s * a, a / s, +=, *=, normalize() are RAW (no snap). Drawing,
//     matrix, colour and particle code use the raw forms.

#include <cmath>

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vec3() = default;

    // Snapped construction.
    Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) { snap(); }

    // Raw construction, no snap.
    static constexpr Vec3 raw(double ax, double ay, double az) {
        Vec3 v;
        v.x = ax;
        v.y = ay;
        v.z = az;
        return v;
    }

    // Replaces a vector whose squared length is below 1e-12 by zero.
    // NaN components never compare below the threshold and are kept.
    void snap() {
        if (x * x + y * y + z * z < 1e-12) {
            x = 0.0;
            y = 0.0;
            z = 0.0;
        }
    }

    // Component setters: assign, then test the whole vector.
    void setX(double v) { x = v; snap(); }
    void setY(double v) { y = v; snap(); }
    void setZ(double v) { z = v; snap(); }

    // Assigns x, then y, then z, snapping after each (a tiny leading
    // component can be lost against a zero vector).
    void setComponentwise(const Vec3& v) { setX(v.x); setY(v.y); setZ(v.z); }

    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Raw in-place operations.
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }

    double lengthSquared() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(lengthSquared()); }

    // Raw in-place normalisation; a vector of length exactly 0 is unchanged.
    void normalize() {
        double len = length();
        if (len != 0.0) { x /= len; y /= len; z /= len; }
    }

    bool isZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    // Exact compare, no epsilon.
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

// Snapped sum and difference (game logic).
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }

// Raw sum and difference (drawing).
inline Vec3 addRaw(const Vec3& a, const Vec3& b) { return Vec3::raw(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 subRaw(const Vec3& a, const Vec3& b) { return Vec3::raw(a.x - b.x, a.y - b.y, a.z - b.z); }

// Raw negation and scaling.
inline Vec3 operator-(const Vec3& a) { return Vec3::raw(-a.x, -a.y, -a.z); }
inline Vec3 operator*(const Vec3& a, double s) { return Vec3::raw(a.x * s, a.y * s, a.z * s); }
inline Vec3 operator*(double s, const Vec3& a) { return Vec3::raw(a.x * s, a.y * s, a.z * s); }
inline Vec3 operator/(const Vec3& a, double s) { return a * (1.0 / s); }

// Each component times a single-precision factor; snapped.
inline Vec3 scaled(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }

inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double lengthSquared(const Vec3& a) { return a.lengthSquared(); }
inline double length(const Vec3& a) { return a.length(); }

// Snapped cross product (game logic).
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Raw cross product (drawing).
inline Vec3 crossRaw(const Vec3& a, const Vec3& b) {
    return Vec3::raw(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// a times the single-precision reciprocal of its length; zero stays zero. Snapped.
inline Vec3 normalized(const Vec3& a) {
    double len = a.length();
    if (len == 0.0) return Vec3();
    float r = static_cast<float>(1.0 / len);
    return Vec3(a.x * r, a.y * r, a.z * r);
}

// a rescaled to length L (a negative L reverses it); the factor is rounded to
// single precision; zero stays zero. Snapped.
inline Vec3 withLength(const Vec3& a, float L) {
    double len = a.length();
    if (len == 0.0) return Vec3();
    float f = static_cast<float>(static_cast<double>(L) / len);
    return Vec3(a.x * f, a.y * f, a.z * f);
}

// v turned by `degrees` about `axis`, clockwise looking down the axis from its
// tip (the same sense as Mat4::rotation), computed in single precision.
// A zero axis leaves v unchanged.
Vec3 rotatedAbout(const Vec3& v, const Vec3& axis, double degrees);

// Hand the three doubles to glVertex3dv / glNormal3dv (defined with the GL code).
void glVertex(const Vec3& v);
void glNormal(const Vec3& v);

inline const Vec3 unitX = Vec3::raw(1.0, 0.0, 0.0);
inline const Vec3 unitY = Vec3::raw(0.0, 1.0, 0.0);
inline const Vec3 unitZ = Vec3::raw(0.0, 0.0, 1.0);
inline const Vec3 zero = Vec3::raw(0.0, 0.0, 0.0);
inline const Vec3 ones = Vec3::raw(1.0, 1.0, 1.0);
