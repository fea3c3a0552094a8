/*
 * Checks Mat4 construction, products, point and vertex transforms and inverses, plus the defaults
 * and scaling of Color. Results are compared exactly for identities and pure translations, and
 * with a small tolerance where rotations or a general inverse are involved. The rotation table
 * runs each case through both Mat4::rotation and rotatedAbout, so the two must keep the same sense
 * of turning.
 */
#include <gtest/gtest.h>

#include "math/color.h"
#include "math/mat4.h"

namespace {

void expectNear(const Vec3& a, const Vec3& b, double eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Mat4, DefaultIsIdentity) {
    Mat4 m;
    // The diagonal sits at indices 0, 5, 10 and 15, the multiples of 5 below 16.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
}

TEST(Mat4, TranslationMovesPointsNotNormals) {
    const Mat4 t = Mat4::translation(1, 2, 3);
    EXPECT_EQ(t.transformPoint(Vec3()), Vec3::raw(1, 2, 3));
    Vertex v(Vec3::raw(0, 0, 0), Vec3::raw(0, 1, 0));
    t.transformVertex(v);
    EXPECT_EQ(v.position, Vec3::raw(1, 2, 3));
    EXPECT_EQ(v.normal, Vec3::raw(0, 1, 0));
}

// Rotation sense: rotation and rotatedAbout agree (clockwise seen from the axis tip).
struct RotationCase {
    const char* name;
    Vec3 axis;
    double degrees;
    Vec3 input;
    Vec3 expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RotationCase; failures then show the case name instead of its raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class Mat4RotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Mat4RotationTest, MatrixAndVectorRotationAgree) {
    const RotationCase& c = GetParam();
    expectNear(Mat4::rotation(c.axis, c.degrees).transformPoint(c.input), c.expected, 1e-12, "rotation");
    // The looser tolerance allows for rotatedAbout rounding its components to single precision.
    expectNear(rotatedAbout(c.input, c.axis, c.degrees), c.expected, 1e-6, "rotatedAbout");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mat4RotationTest,
    ::testing::Values(
        // name, axis, degrees, input, expected
        RotationCase{"y90", unitY, 90, unitX, Vec3::raw(0, 0, 1)},
        RotationCase{"z90", unitZ, 90, unitX, Vec3::raw(0, -1, 0)},
        RotationCase{"x90", unitX, 90, unitY, Vec3::raw(0, 0, -1)},
        RotationCase{"y180", unitY, 180, unitZ, Vec3::raw(0, 0, -1)},
        RotationCase{"unnormalisedAxis", Vec3::raw(0, 5, 0), -90, unitX, Vec3::raw(0, 0, -1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mat4, ZeroAxisRotationIsIdentity) {
    const Mat4 r = Mat4::rotation(Vec3(), 30);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], identity[i]);
}

TEST(Mat4, ProductAppliesLeftFirst) {
    // Rotate about y, then translate: (1,0,0) -> (0,0,1) -> (0,0,1)+(5,0,0).
    const Mat4 m = Mat4::rotation(unitY, 90) * Mat4::translation(5, 0, 0);
    // In the opposite order the point would move to (6,0,0) first and end at (0,0,6).
    expectNear(m.transformPoint(unitX), Vec3::raw(5, 0, 1), 1e-12, "rotate then translate");
}

TEST(Mat4Inverse, AffineTranslation) {
    const Mat4 inv = Mat4::translation(1, 2, 3).inverse();
    const Mat4 expected = Mat4::translation(-1, -2, -3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], expected[i]) << i;
}

// Callers get the identity for a matrix with no inverse, so the result alone does not tell them
// that the inversion failed.
TEST(Mat4Inverse, SingularGivesIdentity) {
    Mat4 zeroM;
    for (double& v : zeroM.m) v = 0.0;
    const Mat4 inv = zeroM.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv[i], identity[i]);

    // Affine with a singular 3x3 block.
    Mat4 flat;
    // Leaves the diagonal 1, 0, 1, 1: the matrix stays affine, but its determinant is 0.
    flat[5] = 0.0;
    const Mat4 inv2 = flat.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv2[i], identity[i]);
}

TEST(Mat4Inverse, GeneralAndAffineTimesMatrixIsIdentity) {
    Mat4 general;
    // Neither the last row nor the last column is 0, 0, 0, 1, so this matrix cannot be treated as
    // affine.
    const double vals[16] = {2, 1, 0, 0.5, 0, 3, 1, 0, 1, 0, 4, 0.25, 1, 2, 3, 1.5};
    for (int i = 0; i < 16; ++i) general[i] = vals[i];
    const Mat4 affine = Mat4::rotation(Vec3::raw(1, 2, 3), 37) * Mat4::translation(4, -5, 6);
    for (const Mat4& m : {general, affine}) {
        const Mat4 p = m.inverse() * m;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], identity[i], 1e-12) << i;
    }
}

TEST(Color, DefaultAndScale) {
    const Color c;
    EXPECT_EQ(c.a, 1.0);
    EXPECT_EQ(c.r, 0.0);
    // Scaling covers alpha as well, so 1.0 becomes 0.5.
    const Color s = Color(0.2, 0.4, 0.6, 1.0) * 0.5;
    EXPECT_DOUBLE_EQ(s.r, 0.1);
    EXPECT_DOUBLE_EQ(s.g, 0.2);
    EXPECT_DOUBLE_EQ(s.b, 0.3);
    EXPECT_DOUBLE_EQ(s.a, 0.5);
}

}  // namespace
