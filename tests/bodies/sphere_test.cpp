/*
 * Checks how a ball moves, rolls, reacts to pushes and picks its drawing detail, all by numbers
 * and without a GL context. Each test sets up its own ball, calls one or a few methods and
 * compares the public fields with hand-worked values. Orientation is judged by where it carries
 * the axes, not by its raw components. The shadow test looks only at the two caps of the volume
 * and their relation to the light.
 */
#include "bodies/sphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/clock.h"

namespace {

// v turned by the unit quaternion q.
Vec3 rotateByQuaternion(const Quaternion& q, const Vec3& v) {
    // The vector becomes a quaternion with w = 0 and is turned as q * p * conj(q). The conjugate
    // stands in for the inverse, which holds only while q has unit length.
    const Quaternion p{v.x, v.y, v.z, 0.0};
    const Quaternion conj{-q.x, -q.y, -q.z, q.w};
    const Quaternion r = q * p * conj;
    return Vec3::raw(r.x, r.y, r.z);
}

void expectNear(const Vec3& a, const Vec3& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The frame time is a global that several tests overwrite, so it is saved before each test and put
// back afterwards to keep the tests independent of their order.
class SphereTest : public testing::Test {
protected:
    void SetUp() override { savedFrameTime_ = frameTime; }
    void TearDown() override { frameTime = savedFrameTime_; }
    double savedFrameTime_ = 0.0;
};

TEST_F(SphereTest, DefaultsAndSetRadiusKeepsTheLowestPoint) {
    Sphere s;
    EXPECT_EQ(s.radius, 2.0);
    EXPECT_EQ(s.baseRadius, 1.0);
    // Mass is the cube of the radius: 2 gives 8, and 4 gives 64 further down.
    EXPECT_EQ(s.mass, 8.0);
    EXPECT_EQ(s.position, Vec3(0, 2, 0));
    EXPECT_TRUE(s.velocity.isZero());
    EXPECT_FALSE(s.onSurface);
    EXPECT_EQ(s.orientation.w, 1.0);
    EXPECT_EQ(s.skin.texture, -1);
    for (const LodSlot& slot : s.lods) EXPECT_EQ(slot.list.get(), 0u);

    s.setPosition(Vec3(3, 10, -1));
    // The lowest point is at 10 - 2 = 8, so with radius 4 the centre has to rise to 12. Going back
    // to 2 must restore both height and mass.
    s.setRadius(4);
    EXPECT_EQ(s.position, Vec3(3, 12, -1));
    EXPECT_EQ(s.mass, 64.0);
    s.setRadius(2);
    EXPECT_EQ(s.position, Vec3(3, 10, -1));
    EXPECT_EQ(s.mass, 8.0);
}

TEST_F(SphereTest, MoveIntegratesAndRollsAQuarterTurn) {
    Sphere s;
    frameTime = 0.25;
    // The speed is 4 pi units a second, so a quarter of a second covers pi units. Rolled off at
    // radius 2, that is an angle of pi / 2.
    s.setVelocity(Vec3(static_cast<double>(6.2831855f) * 2.0, 0, 0));
    s.move(frameTime);
    EXPECT_NEAR(s.position.x, static_cast<double>(6.2831855f) * 0.5, 1e-12);
    EXPECT_EQ(s.position.y, 2.0);
    // A quarter turn about -z: the top moves towards +x, the front (+x) goes down.
    expectNear(rotateByQuaternion(s.orientation, unitY), unitX, 1e-6, "top");
    expectNear(rotateByQuaternion(s.orientation, unitX), Vec3::raw(0, -1, 0), 1e-6, "front");

    // Rolling along +z turns about +x; vertical speed adds only to the angle.
    Sphere t;
    frameTime = 0.25;
    t.setVelocity(Vec3(0, 0, static_cast<double>(6.2831855f) * 2.0));
    t.move(frameTime);
    expectNear(rotateByQuaternion(t.orientation, unitY), unitZ, 1e-6, "top rolling along z");

    // At rest the orientation stays the identity.
    Sphere u;
    // A resting ball has no direction to roll in. The exact comparisons would also fail on a NaN
    // from normalizing a zero axis.
    u.move(frameTime);
    EXPECT_EQ(u.orientation.x, 0.0);
    EXPECT_EQ(u.orientation.w, 1.0);
}

TEST_F(SphereTest, RotateActsInWorldAxes) {
    Sphere s;
    s.rotate(90, unitY);  // x -> -z
    // If the second turn used the ball's own x axis, that axis would stay at -z; reaching +y shows
    // that the newer rotation is applied in world space.
    s.rotate(90, unitX);  // then -z -> +y, about the world's x axis
    expectNear(rotateByQuaternion(s.orientation, unitX), unitY, 1e-6, "x axis after two turns");
}

// The velocity is scaled by 1 - 2 x frame time, vertical part included: 0.5 s stops the ball
// outright, and 0.01 s keeps 0.98 of each component.
TEST_F(SphereTest, FrictionTakesTwiceTheFrameTime) {
    Sphere s;
    s.setVelocity(Vec3(10, -4, 2));
    frameTime = 0.5;
    s.applyFriction(frameTime);
    EXPECT_TRUE(s.velocity.isZero());
    s.setVelocity(Vec3(10, -4, 2));
    frameTime = 0.01;
    s.applyFriction(frameTime);
    expectNear(s.velocity, Vec3::raw(9.8, -3.92, 1.96), 1e-12, "98 % kept");
}

// The part of the push along the normal is removed and the rest stretched to the push's full
// length. On the level floor (3, 4, 0) leaves (3, 0, 0), stretched to 5; on the slope (0, 0, 2)
// leaves (0, -1, 1), stretched to length 2. With nothing left to stretch, nothing is added, and a
// zero normal passes the push through unchanged. The normal need not have unit length.
TEST_F(SphereTest, PushTurnsIntoTheContactPlaneKeepingItsSize) {
    // contact normal | push | velocity added
    const struct {
        Vec3 normal, push, added;
        const char* label;
    } cases[] = {
        {Vec3(0, 2, 0), Vec3(3, 4, 0), Vec3(5, 0, 0), "into a level floor"},
        {Vec3(), Vec3(3, 4, 0), Vec3(3, 4, 0), "in the air"},
        {Vec3(0, 1, 0), Vec3(0, -5, 0), Vec3(), "straight into the floor"},
        {Vec3(0, 1, 0), Vec3(), Vec3(), "no push"},
        {Vec3(0, 1, 1), Vec3(0, 0, 2), Vec3(0, -std::sqrt(2.0), std::sqrt(2.0)), "down a 45 degree slope"},
    };
    for (const auto& c : cases) {
        Sphere s;
        // Starting from a nonzero velocity shows that the push is added to it and does not replace
        // it.
        s.setVelocity(Vec3(1, 1, 1));
        s.contactNormal = c.normal;
        s.push(c.push);
        expectNear(s.velocity, addRaw(Vec3(1, 1, 1), c.added), 1e-6, c.label);
    }
}

TEST_F(SphereTest, SnappedSettersDropTinyVectors) {
    Sphere s;
    s.setVelocity(Vec3::raw(1e-7, 0, 0));
    EXPECT_TRUE(s.velocity.isZero());
    s.setVelocity(Vec3::raw(1e-7, 3, 0));  // x is lost against (1e-7, 0, 0)
    EXPECT_EQ(s.velocity, Vec3(0, 3, 0));
    s.setVelocity(Vec3(0, 1e-7, 0));
    // Even together the two steps reach no more than 6e-7, so the sum is dropped after adding too.
    s.addVelocity(Vec3::raw(0, 5e-7, 0));
    EXPECT_TRUE(s.velocity.isZero());
}

// A higher index belongs to a ball that is farther away or smaller. The pairs 52 / 53 and 272 /
// 273 pin two switching distances for radius 2, while 5000 and radius 30 show the index held at 9
// and at 0.
TEST_F(SphereTest, LevelOfDetailByDistanceAndSize) {
    // distance from the eye (at the origin with no game) | radius | list
    const struct {
        double distance, radius;
        int lod;
    } cases[] = {
        {10, 2, 0}, {52, 2, 0}, {53, 2, 1}, {150, 2, 4}, {272, 2, 8}, {273, 2, 9}, {300, 2, 9}, {5000, 2, 9},
        {300, 5, 7}, {53, 4, 0},  {300, 4, 8}, {300, 1, 9}, {300, 0.5, 9}, {300, 30, 0},
    };
    for (const auto& c : cases) {
        Sphere s;
        s.radius = c.radius;
        // The y of 0 replaces the default height of 2, so the distance to the eye is exactly the
        // table's value.
        s.setPosition(Vec3(c.distance, 0, 0));
        EXPECT_EQ(s.lodIndex(), c.lod) << "distance " << c.distance << ", radius " << c.radius;
    }
}

// The count never drops below 3 in these cases, the fewest points that enclose an area: 300 and
// 1000 units give the same result.
TEST_F(SphereTest, ShadowSegmentsFallWithDistanceAndRiseWithSize) {
    // distance | radius | segments
    const struct {
        double distance, radius;
        int segments;
    } cases[] = {{10, 2, 32}, {300, 2, 3}, {1000, 2, 3}, {10, 1, 30}, {10, 4, 38}};
    for (const auto& c : cases) {
        Sphere s;
        s.radius = c.radius;
        s.setPosition(Vec3(0, 0, c.distance));
        EXPECT_EQ(s.shadowSegments(), c.segments) << "distance " << c.distance << ", radius " << c.radius;
    }
}

// With the light straight above or below, its direction is parallel to the y axis, where a
// perpendicular built from that axis would vanish; these cases guard the choice of rim directions.
TEST_F(SphereTest, ShadowCapsFaceTheLight) {
    // light | ball centre
    const struct {
        Vec3 light, centre;
        const char* label;
    } cases[] = {
        {Vec3(0, 50, 0), Vec3(0, 2, 0), "light straight above"},
        {Vec3(0, 50, 0), Vec3(0, 80, 0), "light straight below"},
        {Vec3(0, 50, 0), Vec3(30, 2, -10), "light above to one side"},
        {Vec3(0, 50, 0), Vec3(10, 50, 5), "light level with the ball"},
        {Vec3(-20, -30, 40), Vec3(5, 10, 5), "light below to one side"},
    };
    for (const auto& c : cases) {
        Sphere s;
        s.setPosition(c.centre);
        std::vector<Vertex> nearCap, farCap;
        s.shadowVolumeCaps(c.light, nearCap, farCap);
        // One centre point comes first, then one point per segment, with no repeat of the first
        // rim point. The sizes are asserted because the loops below index both caps together.
        ASSERT_EQ(nearCap.size(), static_cast<size_t>(s.shadowSegments()) + 1) << c.label;
        ASSERT_EQ(farCap.size(), nearCap.size()) << c.label;
        expectNear(nearCap[0].position, c.centre, 1e-9, c.label);
        Vec3 toLight = subRaw(c.light, c.centre);
        toLight.normalize();
        for (size_t k = 1; k < nearCap.size(); ++k) {
            const Vec3 rim = subRaw(nearCap[k].position, c.centre);
            // The rim is slightly wider than the ball, 1.025 x 2 = 2.05, and lies in the plane
            // through the centre at right angles to the light.
            EXPECT_NEAR(rim.length(), 1.025 * 2.0, 1e-5) << c.label << ", rim point " << k;
            EXPECT_NEAR(dot(rim, toLight), 0.0, 1e-5) << c.label << ", rim point " << k;
        }
        for (size_t k = 0; k < nearCap.size(); ++k) {
            const Vec3 away = subRaw(farCap[k].position, nearCap[k].position);
            EXPECT_NEAR(away.length(), 200.0, 1e-3) << c.label << ", point " << k;
            Vec3 fromLight = subRaw(nearCap[k].position, c.light);
            fromLight.normalize();
            // A vector of length 200 whose dot product with a unit vector is also 200 must point
            // the same way, so each far point lies on its own ray from the light.
            EXPECT_NEAR(dot(away, fromLight), 200.0, 1e-3) << c.label << ", point " << k;
        }
    }
}

}  // namespace
