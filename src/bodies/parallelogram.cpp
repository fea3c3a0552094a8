#include "bodies/parallelogram.h"

Parallelogram::Parallelogram(const Vec3& corner, const Vec3& e1, const Vec3& e2) : FlatSurface(corner, e1, e2) {
    buildEdges();
}

Parallelogram::Parallelogram(const Parallelogram& other) : FlatSurface(other) { buildEdges(); }

Vec3 Parallelogram::vertex(int k) const {
    if (k == 1) return origin + edge1;
    if (k == 2) return (origin + edge1) + edge2;
    if (k == 3) return origin + edge2;
    return origin;
}

// The half next to P, or else the half next to the opposite corner measured
// backwards along both edges.
bool Parallelogram::containsPoint(const Vec3& p) const {
    return insideTriangle(origin, p, false) || insideTriangle(vertex(2), p, true) || onSharedDiagonal(p);
}

// The two halves' single-precision sums can both round above 1 for a point on
// the diagonal they share, which left a crack a ball at rest fell through.
// Measured along the edges from the corner, such a point lies strictly inside
// the outline.
bool Parallelogram::onSharedDiagonal(const Vec3& p) const {
    if (degenerate()) return false;
    const Vec3 ab = worldToSurface.transformPoint(p - origin);
    return ab.x > 0.0 && ab.y > 0.0 && ab.x < edge1.length() && ab.y < edge2.length();
}

void Parallelogram::buildEdges() {
    edges.clear();
    const int n = vertexCount();
    for (int k = 0; k + 1 < n; ++k) edges.push_back({vertex(k), vertex(k + 1)});
    edges.push_back({vertex(n - 1), vertex(0)});
}

std::unique_ptr<FlatSurface> Parallelogram::clone() const { return std::make_unique<Parallelogram>(*this); }
