/*
 * Checks the geometry of two flat surfaces, a triangle and a parallelogram, each built from a
 * corner and two edge vectors leaving it. Nothing is drawn, so the tests run without a GL fixture.
 * Normal, outline and inside test all derive from the corner and edges; they are compared with
 * results worked out by hand, then checked again after turning, copying and cloning. The shared
 * corner and edges span a 10 x 10 square in the plane y = 0, where containment comes down to x /
 * 10 and z / 10. Surfaces without area get their own tests, as they have no plane to measure
 * against.
 */
#include <gtest/gtest.h>

#include "bodies/parallelogram.h"
#include "bodies/triangle.h"

namespace {

// The order of the edges decides the facing: E1 x E2 points along +y, while passing E2 first turns
// the surface face down.
const Vec3 P(0, 0, 0);
const Vec3 E1(0, 0, 10);
const Vec3 E2(10, 0, 0);

// The last field is printed when a case fails, so it names the rule that the point exercises.
struct InsideCase {
    Vec3 point;
    bool inside;
    const char* why;
};

// With a = z / 10 and b = x / 10, a point is inside when both are above 0 and their
// single-precision sum is at most 1. That leaves out the two edges at the corner but keeps the
// third where rounding allows: (6, 0, 6) sums to 1.2 and is out, (5, 0, 5) sums to exactly 1 and
// is in.
TEST(Triangle, ContainsPointFollowsTheSinglePrecisionDiagonalRule) {
    const Triangle t(P, E1, E2);
    // The normal keeps the length of the cross product, 10 x 10 = 100, so code that needs a unit
    // vector has to normalize a copy.
    EXPECT_EQ(t.normal, Vec3(0, 100, 0));
    // point | inside | why
    const InsideCase cases[] = {
        {Vec3(2, 5, 2), true, "height above the plane is ignored"},
        {Vec3(6, 0, 6), false, "beyond the third edge"},
        {Vec3(5, 0, 5), true, "on the third edge, 0.5 + 0.5 is exactly 1"},
        {Vec3(2, 0, 8), false, "on the third edge, single(0.8) + single(0.2) exceeds 1"},
        {Vec3(0, 0, 5), false, "on the corner's first edge"},
        {Vec3(5, 0, 0), false, "on the corner's second edge"},
        {Vec3(-1, 0, 1), false, "behind the corner"},
        {Vec3(1, -3, 1), true, "below the plane"},
    };
    for (const InsideCase& c : cases)
        EXPECT_EQ(t.containsPoint(c.point), c.inside) << c.why << " (" << c.point.x << ", " << c.point.z << ")";
}

// A point counts if either half accepts it. (9, 0, 9) has shares 0.9 and 0.9, too much for the
// first half, but 0.1 and 0.1 seen from the opposite corner. (10, 0, 5) fails both: the first half
// sums to 1.5, and from the opposite corner one share is 0.
TEST(Parallelogram, ContainsPointUsesBothHalves) {
    const Parallelogram p(P, E1, E2);
    const InsideCase cases[] = {
        {Vec3(9, 0, 9), true, "second half, measured from the opposite corner"},
        {Vec3(1, 0, 1), true, "first half"},
        {Vec3(5, 0, 5), true, "on the diagonal"},
        {Vec3(10, 0, 5), false, "on the outline"},
        {Vec3(10, 0, 10), false, "the opposite corner"},
        {Vec3(2, 0, 8), true, "on the diagonal, lost to rounding in both halves, no crack"},
        {Vec3(8, 0, 2), true, "on the diagonal the other way round"},
        {Vec3(11, 0, 5), false, "outside"},
    };
    for (const InsideCase& c : cases)
        EXPECT_EQ(p.containsPoint(c.point), c.inside) << c.why << " (" << c.point.x << ", " << c.point.z << ")";
}

TEST(FlatSurface, ContainsPointOnATiltedSurfaceProjectsAlongTheNormal) {
    // A ramp rising along +z: projection along its normal, not along y.
    const Parallelogram ramp(Vec3(0, 0, 0), Vec3(0, 5, 10), Vec3(10, 0, 0));
    EXPECT_GT(ramp.normal.y, 0.0);
    // Normalizing works in place, so it is done on a copy; the offset of -3 is then a true
    // distance along the normal.
    Vec3 n = ramp.normal;
    n.normalize();
    // 3 units below a point near the top edge: outside seen straight down
    // (z = 10.8), inside along the normal.
    EXPECT_TRUE(ramp.containsPoint(addRaw(Vec3(5, 4.75, 9.5), n * -3.0)));
    // Along the long edge this point lies at (2.5 x 5 + 11.5 x 10) / 125 = 1.02, just past the top
    // even when projected along the normal.
    EXPECT_FALSE(ramp.containsPoint(Vec3(5, 2.5, 11.5)));
}

// The normal here has length 100, so a result of 7 also shows that the distance is divided by that
// length.
TEST(FlatSurface, SignedDistanceIsTheHeightAboveThePlane) {
    const Triangle t(P, E1, E2);
    EXPECT_NEAR(t.signedDistance(Vec3(3, 7, 3)), 7.0, 7.0 * 1e-7);
    EXPECT_NEAR(t.signedDistance(Vec3(3, -2, 3)), -2.0, 2.0 * 1e-7);
    // Flipped edges face down: the sign follows the normal.
    const Triangle down(P, E2, E1);
    EXPECT_NEAR(down.signedDistance(Vec3(3, 7, 3)), -7.0, 7.0 * 1e-7);
}

TEST(FlatSurface, VerticesAndOutline) {
    const Parallelogram p(Vec3(1, 2, 3), E1, E2);
    const Vec3 expected[4] = {Vec3(1, 2, 3), Vec3(1, 2, 13), Vec3(11, 2, 13), Vec3(11, 2, 3)};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.vertex(k), expected[k]) << "vertex " << k;
    // An index out of range gives the origin and does not wrap round: 7 modulo 4 would have been
    // vertex 3, (11, 2, 3).
    EXPECT_EQ(p.vertex(7), p.origin);
    EXPECT_EQ(p.vertex(-1), p.origin);
    ASSERT_EQ(p.edges.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // Edge k runs from vertex k to the next one, and the last edge closes the loop at vertex
        // 0.
        EXPECT_EQ(p.edge(k).start, expected[k]) << "edge " << k;
        EXPECT_EQ(p.edge(k).end, expected[(k + 1) % 4]) << "edge " << k;
    }
    const Triangle t(P, E1, E2);
    ASSERT_EQ(t.edges.size(), 3u);
    EXPECT_EQ(t.edge(1).start, Vec3(0, 0, 10));
    EXPECT_EQ(t.edge(1).end, Vec3(10, 0, 0));
    EXPECT_EQ(t.edge(2).end, P);
    EXPECT_EQ(t.vertex(5), P);
}

// Both kinds go through the base class pointer, so the loops rely on vertexCount() instead of a
// fixed 3 or 4.
TEST(FlatSurface, RotateAboutKeepsEdgeLengthsAndTurnsTheOutline) {
    for (bool triangle : {true, false}) {
        std::unique_ptr<FlatSurface> s;
        if (triangle)
            s = std::make_unique<Triangle>(Vec3(1, 0, -2), Vec3(0, 0, 7), Vec3(3, 0, 0));
        else
            s = std::make_unique<Parallelogram>(Vec3(1, 0, -2), Vec3(0, 0, 7), Vec3(3, 0, 0));
        s->setTexCoord(0, Vec3(0.25, 0.5, 0));
        s->texture = 42;
        s->rotateAbout(Vec3(0, 0, 0), Vec3(1, 0, 0), 90);
        EXPECT_NEAR(s->edge1.length(), 7.0, 1e-5);
        EXPECT_NEAR(s->edge2.length(), 3.0, 1e-5);
        // Turned a quarter about x: the surface now stands in a plane z = const.
        for (int k = 0; k < s->vertexCount(); ++k) EXPECT_NEAR(s->vertex(k).z, s->origin.z, 1e-5);
        // The corner starts 2 units from the x axis, so the quarter turn moves that distance from
        // z into y. The absolute values leave the sense of the turn open; the normal keeps its
        // length of 7 x 3 = 21.
        EXPECT_NEAR(std::abs(s->origin.y), 2.0, 1e-5);
        EXPECT_NEAR(std::abs(s->normal.z), 21.0, 1e-3);
        ASSERT_EQ(s->edges.size(), static_cast<size_t>(s->vertexCount()));
        for (int k = 0; k < s->vertexCount(); ++k) {
            // Exact equality is intended: after the turn the outline must match the current
            // vertices, with no edge left from before it.
            EXPECT_EQ(s->edge(k).start, s->vertex(k));
            EXPECT_EQ(s->edge(k).end, s->vertex((k + 1) % s->vertexCount()));
        }
        EXPECT_EQ(s->texture, 42);
        EXPECT_EQ(s->texCoords[0], Vec3(0.25, 0.5, 0));
    }
}

TEST(FlatSurface, CopiesAndClonesKeepTheirKindAndRebuildDerivedData) {
    Parallelogram p(Vec3(0, 1, 0), E1, E2);
    for (int k = 0; k < 4; ++k) p.setTexCoord(k, Vec3(k, 2.0 * k, 0));
    p.texture = 7;
    const Triangle t(P, E1, E2);
    // Cloning through base pointers shows that the concrete kind survives. The triangle has no
    // texture coordinates, which covers copying an empty list.
    for (const FlatSurface* original : {static_cast<const FlatSurface*>(&p), static_cast<const FlatSurface*>(&t)}) {
        const std::unique_ptr<FlatSurface> c = original->clone();
        EXPECT_EQ(c->kind(), original->kind());
        EXPECT_EQ(c->origin, original->origin);
        EXPECT_EQ(c->texCoords, original->texCoords);
        EXPECT_EQ(c->texture, original->texture);
        EXPECT_EQ(c->normal, original->normal);
        ASSERT_EQ(c->edges.size(), original->edges.size());
        // Index 2 is the last edge of a triangle, so it is valid for both kinds.
        EXPECT_EQ(c->edge(2).start, original->edge(2).start);
        EXPECT_EQ(c->containsPoint(Vec3(1, 0, 1)), original->containsPoint(Vec3(1, 0, 1)));
    }
    const Parallelogram copy(p);
    EXPECT_EQ(copy.edges.size(), 4u);
    EXPECT_EQ(copy.texCoords[3], Vec3(3, 6, 0));
}

// The list starts empty and takes its full length on the first call, with the untouched entries
// zero. A list of the wrong length is cut back as well, here from 5 to 3.
TEST(FlatSurface, SetTexCoordSizesToTheVertexCount) {
    Triangle t(P, E1, E2);
    EXPECT_TRUE(t.texCoords.empty());
    t.setTexCoord(1, Vec3(0.5, 1, 0));
    ASSERT_EQ(t.texCoords.size(), 3u);
    EXPECT_EQ(t.texCoords[0], Vec3());
    EXPECT_EQ(t.texCoords[1], Vec3(0.5, 1, 0));
    t.texCoords.resize(5);
    t.setTexCoord(0, Vec3(1, 1, 0));
    EXPECT_EQ(t.texCoords.size(), 3u);
}

// Parallel edges have a zero cross product. The distance must then be exactly 0, not the result of
// dividing by a zero length, and the matrix stays the identity.
TEST(FlatSurface, DegenerateSurfaceIsHarmless) {
    const Parallelogram flat(P, Vec3(1, 0, 0), Vec3(2, 0, 0));
    EXPECT_TRUE(flat.normal.isZero());
    EXPECT_EQ(flat.signedDistance(Vec3(3, 4, 5)), 0.0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(flat.worldToSurface[i], identity[i]);
    EXPECT_FALSE(flat.containsPoint(Vec3(0.5, 0, 0)));
}

TEST(FlatSurface, DegenerateSurfaceContainsNoPoint) {
    // Zero-length and collinear edges: no outline, so no point is inside,
    // wherever it lies (the identity matrix once let x and y decide).
    const Triangle zeroEdge(P, Vec3(0, 0, 0), Vec3(5, 0, 0));
    const Parallelogram collinear(P, Vec3(1, 0, 0), Vec3(20, 0, 0));
    const Parallelogram point(P, Vec3(0, 0, 0), Vec3(0, 0, 0));
    for (const FlatSurface* s : {static_cast<const FlatSurface*>(&zeroEdge), static_cast<const FlatSurface*>(&collinear),
                                 static_cast<const FlatSurface*>(&point)}) {
        EXPECT_TRUE(s->degenerate());
        // Read through the identity matrix, (0.25, 0.25) and (0.1, 0.1) would sum to less than 1
        // and pass as inside, so these points fail the test if the check for a degenerate surface
        // is dropped.
        for (const Vec3& p : {Vec3(0.25, 0.25, 9999), Vec3(0.5, 0.5, 0), Vec3(2, 0.1, -3), Vec3(0.1, 0.1, 0.1)})
            EXPECT_FALSE(s->containsPoint(p)) << "kind " << s->kind() << " contains (" << p.x << ", " << p.y << ", "
                                              << p.z << ")";
    }
    // The counterpart: a surface with area must not be reported as degenerate.
    EXPECT_FALSE(Triangle(P, Vec3(0, 0, 10), Vec3(10, 0, 0)).degenerate());
}

// Matching respects case and trailing spaces, and any name here that does not match exactly gives
// 2, which is neither kind.
TEST(FlatSurface, KindByNameIsExact) {
    // name | kind
    const std::pair<const char*, int> cases[] = {
        {"triangle", 0}, {"parallelogram", 1}, {"Triangle", 2}, {"PARALLELOGRAM", 2}, {"triangle ", 2}, {"", 2}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(kindByName(name), kind) << '"' << name << '"';
    EXPECT_EQ(Triangle(P, E1, E2).kind(), 0);
    EXPECT_EQ(Parallelogram(P, E1, E2).kind(), 1);
}

}  // namespace
