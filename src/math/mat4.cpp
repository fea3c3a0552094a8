/*
 * Builds, multiplies, inverts and applies 4x4 matrices stored as m[4 * row + column]. Points are
 * row vectors multiplied from the left, so the translation sits in m[12] to m[14], and in a * b
 * the transform a acts first. The builders and both inverses start from a default-constructed
 * Mat4, which is also what they return when there is no usable axis or no inverse.
 */
#include "math/mat4.h"

#include <cmath>

Mat4& Mat4::setIdentity() {
    *this = identity;
    return *this;
}

Mat4 Mat4::translation(double tx, double ty, double tz) {
    Mat4 r;
    r.m[12] = tx;
    r.m[13] = ty;
    r.m[14] = tz;
    return r;
}

// The axis may have any nonzero length, as it is normalised here. With row vectors a positive
// angle turns against the right-hand rule: 90 degrees about z gives m[0] = 0 and m[1] = -1, taking
// (1, 0, 0) to (0, -1, 0), up to rounding.
Mat4 Mat4::rotation(const Vec3& axis, double degrees) {
    Mat4 r;
    double len = axis.length();
    // A zero axis has no direction, and dividing by its length would fill the matrix with NaN.
    if (len == 0.0) return r;
    const double theta = degrees * 0.017453292519943295;
    const double s = std::sin(theta), c = std::cos(theta), t = 1.0 - c;
    const double x = axis.x / len, y = axis.y / len, z = axis.z / len;
    r.m[0] = x * x * t + c;
    r.m[1] = x * y * t - z * s;
    r.m[2] = x * z * t + y * s;
    r.m[4] = x * y * t + z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t - x * s;
    r.m[8] = x * z * t - y * s;
    r.m[9] = y * z * t + x * s;
    r.m[10] = z * z * t + c;
    return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += m[4 * i + k] * b.m[4 * k + j];
            r.m[4 * i + j] = sum;
        }
    }
    return r;
}

namespace {

// Full 4x4 inverse by cofactors (adjugate over determinant).
Mat4 generalInverse(const double* a) {
    // Cofactors are stored transposed: the one for a[1] goes to inv[4]. That lets the determinant
    // below reuse inv[0], inv[4], inv[8] and inv[12] as the cofactors of the first row.
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // Only an exact zero counts as singular, and the caller gets no sign of it; a tiny determinant
    // still divides and gives very large entries.
    if (det == 0.0) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace

Mat4 Mat4::inverse() const {
    // The shortcut needs a last column of exactly 0, 0, 0, 1. Projections, and matrices where
    // rounding disturbed that column, take the general route.
    if (!(m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] == 1.0)) return generalInverse(m);

    // Affine: invert the 3x3 block B[i][j] = m[4i + j], translation becomes -t B^-1.
    const double b00 = m[0], b01 = m[1], b02 = m[2];
    const double b10 = m[4], b11 = m[5], b12 = m[6];
    const double b20 = m[8], b21 = m[9], b22 = m[10];
    // First-row cofactors, used twice: for the determinant and as the first column of the inverse.
    const double c00 = b11 * b22 - b12 * b21, c01 = b12 * b20 - b10 * b22, c02 = b10 * b21 - b11 * b20;
    const double det = b00 * c00 + b01 * c01 + b02 * c02;
    Mat4 r;
    if (det == 0.0) return r;
    const double id = 1.0 / det;
    double inv[3][3];
    inv[0][0] = c00 * id;
    inv[0][1] = (b02 * b21 - b01 * b22) * id;
    inv[0][2] = (b01 * b12 - b02 * b11) * id;
    inv[1][0] = c01 * id;
    inv[1][1] = (b00 * b22 - b02 * b20) * id;
    inv[1][2] = (b02 * b10 - b00 * b12) * id;
    inv[2][0] = c02 * id;
    inv[2][1] = (b01 * b20 - b00 * b21) * id;
    inv[2][2] = (b00 * b11 - b01 * b10) * id;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[4 * i + j] = inv[i][j];
    const double t[3] = {m[12], m[13], m[14]};
    // Since p' = p B + t, going back is p = p' B^-1 - t B^-1. A scale of 2 with a translation of 6
    // along x inverts to a scale of 0.5 and a translation of -(6 * 0.5) = -3.
    for (int j = 0; j < 3; ++j) r.m[12 + j] = -(t[0] * inv[0][j] + t[1] * inv[1][j] + t[2] * inv[2][j]);
    // Exact values here let the result take the affine path again if it is inverted in turn.
    r.m[3] = r.m[7] = r.m[11] = 0.0;
    r.m[15] = 1.0;
    return r;
}

// Divides by the homogeneous coordinate o[3], which must not be zero. It is 1 for an affine
// matrix, so the division matters only for projections.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    double o[4];
    for (int j = 0; j < 4; ++j) o[j] = m[j] * p.x + m[4 + j] * p.y + m[8 + j] * p.z + m[12 + j];
    const double k = 1.0 / o[3];
    return Vec3::raw(o[0] * k, o[1] * k, o[2] * k);
}

void Mat4::transformVertex(Vertex& v) const {
    // Subtracting the image of the origin removes the translation from the normal: moved by 5
    // along x, (0, 0, 1) becomes (5, 0, 1) - (5, 0, 0) = (0, 0, 1). The length is not restored, so
    // a scale of 2 doubles the normal.
    const Vec3 origin = transformPoint(Vec3());
    v.position = transformPoint(v.position);
    v.normal = subRaw(transformPoint(v.normal), origin);
}
