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
    return insideTriangle(origin, p, false) || insideTriangle(vertex(2), p, true);
}

void Parallelogram::buildEdges() {
    edges.clear();
    const int n = vertexCount();
    for (int k = 0; k + 1 < n; ++k) edges.push_back({vertex(k), vertex(k + 1)});
    edges.push_back({vertex(n - 1), vertex(0)});
}

std::unique_ptr<FlatSurface> Parallelogram::clone() const { return std::make_unique<Parallelogram>(*this); }
