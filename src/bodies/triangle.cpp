#include "bodies/triangle.h"

#include <GL/glew.h>

#include "bodies/slab_drawing.h"

Triangle::Triangle(const Vec3& corner, const Vec3& e1, const Vec3& e2) : FlatSurface(corner, e1, e2) {
    buildEdges();
}

Triangle::Triangle(const Triangle& other) : FlatSurface(other) { buildEdges(); }

Vec3 Triangle::vertex(int k) const {
    if (k == 1) return origin + edge1;
    if (k == 2) return origin + edge2;
    return origin;
}

bool Triangle::containsPoint(const Vec3& p) const { return insideTriangle(origin, p, false); }

void Triangle::buildEdges() {
    edges.clear();
    const int n = vertexCount();
    for (int k = 0; k + 1 < n; ++k) edges.push_back({vertex(k), vertex(k + 1)});
    edges.push_back({vertex(n - 1), vertex(0)});
}

std::unique_ptr<FlatSurface> Triangle::clone() const { return std::make_unique<Triangle>(*this); }


// A slab one unit thick hanging below the surface along -y. The side quads
// need a fourth texture coordinate; they repeat the third (sc3 = sc2).
void Triangle::draw() {
    beginSlab(*this);
    Vec3 v[6];
    for (int k = 0; k < 3; ++k) {
        v[k] = vertex(k);
        v[k + 3] = subRaw(v[k], unitY);
    }
    const Vec3 tc[3] = {topTexCoord(*this, 0), topTexCoord(*this, 1), topTexCoord(*this, 2)};
    const Vec3 sc2 = sideTexCoord(*this, 2);
    const Vec3 sc[4] = {sideTexCoord(*this, 0), sideTexCoord(*this, 1), sc2, sc2};

    Vec3 n = normal;
    n.normalize();
    Vec3 s1 = cross(edge1, normal);
    s1.normalize();
    Vec3 s2 = cross(normal, edge2);
    s2.normalize();
    const Vec3 s3 = cross(edge2 - edge1, normal);  // GL_NORMALIZE scales it
    const Vec3 minusN = -n;

    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) emitSlabVertex({tc[k], n, s1, v[k]}, true);
    for (int k = 0; k < 3; ++k) emitSlabVertex({tc[k], minusN, s1, v[3 + k]}, false);
    glEnd();

    struct Side {
        int index[4];
        Vec3 normal;
        Vec3 tangent;
    };
    const Side sides[3] = {
        {{1, 0, 3, 4}, s1, minusN},
        {{5, 3, 0, 2}, s2, s1},
        {{2, 1, 4, 5}, s3, n},
    };
    glBegin(GL_QUADS);
    for (const Side& side : sides)
        for (int c = 0; c < 4; ++c) emitSlabVertex({sc[c], side.normal, side.tangent, v[side.index[c]]}, false);
    glEnd();
    endSlab();
}
