/*
 * Specialises the flat surface to four corners, testing points against two triangular halves and
 * then against the outline as a whole to cover the diagonal between them.
 */
#pragma once
// Four-sided platform: vertices P, P + E1, P + E1 + E2, P + E2.

#include "bodies/flat_surface.h"

class Parallelogram : public FlatSurface {
public:
    Parallelogram(const Vec3& corner, const Vec3& e1, const Vec3& e2);
    Parallelogram(const Parallelogram& other);

    // Any k other than 1, 2 or 3 gives P.
    Vec3 vertex(int k) const override;
    int edgeCount() const override { return 4; }
    int vertexCount() const override { return 4; }
    bool containsPoint(const Vec3& p) const override;
    void draw() override;
    int kind() const override { return surfaceKindParallelogram; }
    void buildEdges() override;
    std::unique_ptr<FlatSurface> clone() const override;

private:
    bool onSharedDiagonal(const Vec3& p) const;
};
