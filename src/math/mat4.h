#pragma once
// 4x4 double matrix stored in the order glLoadMatrixd takes: translation in
// m[12..14]. Points are row vectors: o_j = sum_i p_i * m[4i + j] (+ m[12 + j]).
// So transforming by A * B applies A first, then B.

#include "math/vec3.h"
#include "math/vertex.h"

struct Mat4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Mat4() = default;
    // Sixteen single-precision numbers, widened in the same index order.
    explicit Mat4(const float f[16]) {
        for (int i = 0; i < 16; ++i) m[i] = static_cast<double>(f[i]);
    }

    Mat4& setIdentity();

    static Mat4 translation(double tx, double ty, double tz);
    // Turns points by `degrees` clockwise looking down the axis from its tip.
    // A zero axis yields the identity.
    static Mat4 rotation(const Vec3& axis, double degrees);

    Mat4 operator*(const Mat4& b) const;
    Mat4& operator*=(const Mat4& b) { *this = *this * b; return *this; }

    // The inverse; a singular matrix (determinant exactly 0) gives the identity.
    Mat4 inverse() const;

    Vec3 transformPoint(const Vec3& p) const;
    // position as a point; normal as the transformed normal minus the
    // transformed origin; extra untouched.
    void transformVertex(Vertex& v) const;

    void glLoad() const;  // glLoadMatrixd(m)

    double& operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }
};

inline const Mat4 identity{};
