/*
 * Keeps the geometry that flat platforms share: a corner and two edge vectors, from which an
 * unnormalised normal and a world-to-surface matrix are derived. The order matters: updateMatrix
 * reads the normal, so updateNormal has to run first, and a change to either edge makes both
 * stale. The virtual methods here describe an empty surface with no vertices, and derived classes
 * replace them with a real outline.
 */
#include "bodies/flat_surface.h"

#include <cmath>


const char* const surfaceKindNames[2] = {"triangle", "parallelogram"};

int kindByName(const std::string& name) {
    for (int i = 0; i < 2; ++i)
        if (name == surfaceKindNames[i]) return i;
    return surfaceKindNone;
}

FlatSurface::FlatSurface(const Vec3& corner, const Vec3& e1, const Vec3& e2)
    : origin(corner), edge1(e1), edge2(e2) {
    updateNormal();
    updateMatrix();
}

FlatSurface::FlatSurface(const FlatSurface& other)
    : origin(other.origin), edge1(other.edge1), edge2(other.edge2), texCoords(other.texCoords),
      texture(other.texture) {
    updateNormal();
    updateMatrix();
}

Vec3 FlatSurface::vertex(int) const { return Vec3(); }
int FlatSurface::edgeCount() const { return 0; }
int FlatSurface::vertexCount() const { return 0; }
bool FlatSurface::containsPoint(const Vec3&) const { return false; }
void FlatSurface::draw() {}
int FlatSurface::kind() const { return surfaceKindNone; }
void FlatSurface::buildEdges() {}
std::unique_ptr<FlatSurface> FlatSurface::clone() const { return std::make_unique<FlatSurface>(*this); }

void FlatSurface::setTexCoord(int k, const Vec3& v) {
    const size_t n = static_cast<size_t>(vertexCount());
    // The resize happens even when k is out of range; only the write is skipped then.
    if (texCoords.size() != n) texCoords.resize(n);
    if (k >= 0 && static_cast<size_t>(k) < n) texCoords[static_cast<size_t>(k)] = v;
}

void FlatSurface::updateNormal() { normal = cross(edge1, edge2); }

void FlatSurface::updateMatrix() {
    const Vec3 u1 = normalized(edge1);
    const Vec3 u2 = normalized(edge2);
    const Vec3 n = normalized(normal);
    float f[16] = {};
    f[0] = static_cast<float>(u1.x);
    f[1] = static_cast<float>(u1.y);
    f[2] = static_cast<float>(u1.z);
    f[4] = static_cast<float>(u2.x);
    f[5] = static_cast<float>(u2.y);
    f[6] = static_cast<float>(u2.z);
    f[8] = static_cast<float>(n.x);
    f[9] = static_cast<float>(n.y);
    f[10] = static_cast<float>(n.z);
    f[15] = 1.0f;
    // The matrix holds no translation, so callers subtract the corner before transforming. When
    // the edges are not perpendicular, the resulting x and y are measured along the edges
    // themselves, not as perpendicular projections.
    worldToSurface = Mat4(f).inverse();
}

bool FlatSurface::degenerate() const {
    return normal.isZero() || !std::isfinite(normal.lengthSquared());
}

double FlatSurface::signedDistance(const Vec3& p) const { return dot(p - origin, normalized(normal)); }

void FlatSurface::rotateAbout(const Vec3& pivot, const Vec3& axis, double degrees) {
    const float l1 = static_cast<float>(edge1.length());
    const float l2 = static_cast<float>(edge2.length());
    auto turn = [&](const Vec3& point) { return addRaw(pivot, rotatedAbout(subRaw(point, pivot), axis, degrees)); };
    // Both corners are turned before origin or an edge changes, because vertex() computes them
    // from those fields. The last vertex stands for P + E2, which is index 3 in a parallelogram.
    const Vec3 a = turn(vertex(1));
    const Vec3 z = turn(vertex(vertexCount() - 1));
    const Vec3 p = turn(origin);
    edge1 = withLength(a - p, l1);
    edge2 = withLength(z - p, l2);
    origin = p;
    updateNormal();
    updateMatrix();
    buildEdges();
}

bool FlatSurface::insideTriangle(const Vec3& corner, const Vec3& p, bool flip) const {
    // No area, no inside: the identity matrix of a degenerate surface would
    // otherwise let any point with fitting x and y in, whatever its z.
    if (degenerate()) return false;
    const Vec3 d = p - corner;
    Vec3 abc = worldToSurface.transformPoint(d);
    if (flip) abc = -abc;
    // Points on either edge through the corner are rejected, and the negated test also turns away
    // NaN coordinates.
    if (!(abc.x > 0.0 && abc.y > 0.0)) return false;
    // Each coordinate becomes a fraction of its edge, and the far side is where the fractions sum
    // to 1, which still counts as inside. With edge lengths 4 and 2, (1, 1) gives 0.25 + 0.5 =
    // 0.75, inside; (3, 1) gives 1.25, outside. Height is not tested.
    const float qa = static_cast<float>(abc.x / edge1.length());
    const float qb = static_cast<float>(abc.y / edge2.length());
    return static_cast<double>(qa) + static_cast<double>(qb) <= 1.0;
}
