/*
 * Checks when Vec3 snaps tiny vectors to zero, how its normalizing, length and rotation helpers
 * round, and what they return for zero vectors. Vec3::raw supplies inputs that bypass snapping, so
 * a zero result comes from the operation under test.
 */
#include <gtest/gtest.h>

#include "math/vec3.h"

namespace {

TEST(Vec3Snap, ThresholdIsSquaredLengthBelow1e12) {
    // (5e-7, 5e-7, 5e-7) has squared length 7.5e-13: snapped to zero.
    EXPECT_TRUE(Vec3(5e-7, 5e-7, 5e-7).isZero());
    // (2e-6, 0, 0) has squared length 4e-12: kept.
    Vec3 kept(2e-6, 0, 0);
    EXPECT_EQ(kept.x, 2e-6);
    // The raw form never snaps.
    EXPECT_EQ(Vec3::raw(5e-7, 5e-7, 5e-7).x, 5e-7);
}

TEST(Vec3Snap, ComponentwiseAssignmentCanLoseALeadingComponent) {
    Vec3 v;
    // x is stored while the others are still 0, so 1e-7 alone has squared length 1e-14 and is
    // snapped before the 5 arrives; taken as a whole, the vector would be kept.
    v.setComponentwise(Vec3::raw(1e-7, 5, 0));
    EXPECT_EQ(v, Vec3::raw(0, 5, 0));
}

TEST(Vec3Snap, NaNIsKept) {
    // An ordered comparison with NaN is false, so a squared length of NaN does not count as below
    // the threshold.
    Vec3 v(std::nan(""), 0, 0);
    EXPECT_TRUE(std::isnan(v.x));
}

TEST(Vec3Snap, SnappedAndRawArithmetic) {
    const Vec3 a = Vec3::raw(1.0, 2.0, 3.0);
    const Vec3 b = Vec3::raw(1.0 + 1e-7, 2.0, 3.0);
    // The difference of 1e-7 has squared length 1e-14, below the limit; the cross products below
    // have length 1e-8, squared 1e-16.
    EXPECT_TRUE((b - a).isZero());
    EXPECT_FALSE(subRaw(b, a).isZero());
    EXPECT_TRUE(cross(Vec3::raw(1e-4, 0, 0), Vec3::raw(0, 1e-4, 0)).isZero());
    EXPECT_FALSE(crossRaw(Vec3::raw(1e-4, 0, 0), Vec3::raw(0, 1e-4, 0)).isZero());
}

TEST(Vec3Length, NormalizedUsesSinglePrecisionReciprocal) {
    const Vec3 n = normalized(Vec3::raw(0, 3, 4));
    const float r = static_cast<float>(1.0 / 5.0);
    EXPECT_EQ(n.y, 3.0 * r);
    EXPECT_EQ(n.z, 4.0 * r);
    EXPECT_NEAR(n.y, 0.6, 1e-7);
    EXPECT_TRUE(normalized(Vec3()).isZero());
}

TEST(Vec3Length, WithLength) {
    // The factor is -3 / 2 = -1.5, exact in single precision, and its sign reverses the direction.
    EXPECT_EQ(withLength(Vec3::raw(0, 2, 0), -3.0f), Vec3::raw(0, -3, 0));
    EXPECT_TRUE(withLength(Vec3(), 5.0f).isZero());
    // The factor is rounded to single precision.
    const Vec3 v = withLength(Vec3::raw(3, 0, 0), 1.0f);
    EXPECT_EQ(v.x, 3.0 * static_cast<float>(1.0 / 3.0));
}

TEST(Vec3Length, NormalizeInPlaceLeavesZeroUnchanged) {
    Vec3 v;
    v.normalize();
    EXPECT_TRUE(v.isZero());
    Vec3 w = Vec3::raw(0, 0, 2);
    w.normalize();
    EXPECT_EQ(w, Vec3::raw(0, 0, 1));
}

TEST(Vec3Rotate, RotatedAboutYBy90MapsXToZ) {
    const Vec3 r = rotatedAbout(unitX, unitY, 90.0);
    EXPECT_NEAR(r.x, 0.0, 1e-7);
    EXPECT_NEAR(r.y, 0.0, 1e-7);
    EXPECT_NEAR(r.z, 1.0, 1e-7);
    // Components are rounded to single precision.
    EXPECT_EQ(r.z, static_cast<double>(static_cast<float>(r.z)));
}

TEST(Vec3Rotate, ZeroAxisLeavesVectorUnchanged) {
    const Vec3 v = Vec3::raw(1.25, -2, 3);
    EXPECT_EQ(rotatedAbout(v, Vec3(), 45.0), v);
}

}  // namespace
