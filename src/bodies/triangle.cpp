/*
 * Corners are computed from origin, edge1 and edge2, and the closed edge list is built from those
 * corners.
 */
#include "bodies/triangle.h"

Triangle::Triangle(const Vec3& corner, const Vec3& e1, const Vec3& e2) : FlatSurface(corner, e1, e2) {
    buildEdges();
}

Triangle::Triangle(const Triangle& other) : FlatSurface(other) { buildEdges(); }

// Any k other than 1 or 2 gives origin.
Vec3 Triangle::vertex(int k) const {
    if (k == 1) return origin + edge1;
    if (k == 2) return origin + edge2;
    return origin;
}

bool Triangle::containsPoint(const Vec3& p) const { return insideTriangle(origin, p, false); }

// Clearing first keeps a rebuild from doubling the list; three vertices give 0-1, 1-2, then the
// closing 2-0.
void Triangle::buildEdges() {
    edges.clear();
    const int n = vertexCount();
    for (int k = 0; k + 1 < n; ++k) edges.push_back({vertex(k), vertex(k + 1)});
    edges.push_back({vertex(n - 1), vertex(0)});
}

std::unique_ptr<FlatSurface> Triangle::clone() const { return std::make_unique<Triangle>(*this); }
