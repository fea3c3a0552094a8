#include "bodies/parallelogram.h"

#include <GL/glew.h>

#include "bodies/slab_drawing.h"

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


// A slab one unit thick hanging below the surface along -y.
void Parallelogram::draw() {
    beginSlab(*this);
    Vec3 v[8];
    for (int k = 0; k < 4; ++k) {
        v[k] = vertex(k);
        v[k + 4] = subRaw(v[k], unitY);
    }
    const Vec3 tc[4] = {topTexCoord(*this, 0), topTexCoord(*this, 1), topTexCoord(*this, 2), topTexCoord(*this, 3)};
    const Vec3 sc[4] = {sideTexCoord(*this, 0), sideTexCoord(*this, 1), sideTexCoord(*this, 3),
                        sideTexCoord(*this, 2)};

    Vec3 e1 = edge1;
    e1.normalize();
    Vec3 e2 = edge2;
    e2.normalize();
    Vec3 n = normal;
    n.normalize();

    struct Face {
        int index[4];
        Vec3 normal;
        Vec3 tangent;
        const Vec3* coords;
        bool single;
    };
    const Face faces[6] = {
        {{0, 1, 2, 3}, n, e1, tc, true},
        {{7, 6, 5, 4}, -n, e1, tc, false},
        {{4, 5, 1, 0}, -e2, e1, sc, false},
        {{3, 2, 6, 7}, e2, e1, sc, false},
        {{4, 0, 3, 7}, -e1, n, sc, false},
        {{1, 5, 6, 2}, e1, -n, sc, false},
    };
    glBegin(GL_QUADS);
    for (const Face& face : faces)
        for (int c = 0; c < 4; ++c)
            emitSlabVertex({face.coords[c], face.normal, face.tangent, v[face.index[c]]}, face.single);
    glEnd();
    endSlab();
}
