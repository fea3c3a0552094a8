/*
 * A flat surface that computes its corners on request but stores its edges, so buildEdges() must
 * run again after origin, edge1 or edge2 changes, or the edges go stale.
 */
#pragma once
// Triangular platform: vertices P, P + E1, P + E2.

#include "bodies/flat_surface.h"

class Triangle : public FlatSurface {
public:
    Triangle(const Vec3& corner, const Vec3& e1, const Vec3& e2);
    Triangle(const Triangle& other);

    Vec3 vertex(int k) const override;
    int edgeCount() const override { return 3; }
    int vertexCount() const override { return 3; }
    bool containsPoint(const Vec3& p) const override;
    void draw() override;
    int kind() const override { return surfaceKindTriangle; }
    void buildEdges() override;
    std::unique_ptr<FlatSurface> clone() const override;
};
