#include "bodies/sphere.h"

#include "bodies/sphere_collisions.h"

Quaternion quaternionFromAxisAngle(const Vec3& axis, double degrees) {
    Quaternion q;
    if (axis.length() == 0.0) return q;
    const Vec3 a = normalized(axis);
    const double h = degrees * static_cast<double>(6.2831855f) / 360.0 * 0.5;
    const double s = std::sin(h);
    q.x = a.x * s;
    q.y = a.y * s;
    q.z = a.z * s;
    q.w = std::cos(h);
    return q;
}

Quaternion operator*(const Quaternion& p, const Quaternion& q) {
    Quaternion r;
    r.x = p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y);
    r.y = p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z);
    r.z = p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x);
    r.w = p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z);
    return r;
}

Sphere::Sphere() {
    mass = 8.0;
    position = Vec3(0.0, 2.0, 0.0);
}

Sphere::~Sphere() = default;

void Sphere::collide(Shape& other) { collideSpheres(*this, static_cast<Sphere&>(other)); }

void Sphere::draw(bool) {}
void Sphere::drawShadowVolume() {}
void Sphere::move() { Shape::move(); }
void Sphere::setRadius(double r) {
    position.setY(position.y + (r - radius));
    radius = r;
    mass = r * r * r;
}
void Sphere::rotate(double degrees, const Vec3& axis) {
    orientation = quaternionFromAxisAngle(axis, degrees) * orientation;
}
void Sphere::drawGhost(const Vec3&, float) {}
void Sphere::buildDisplayLists() {}
void Sphere::releaseDisplayLists() {
    for (LodSlot& slot : lods) slot.list.reset();
}
int Sphere::lodIndex() const { return 0; }
int Sphere::shadowSegments() const { return 3; }
void Sphere::shadowVolumeCaps(const Vec3&, std::vector<Vertex>&, std::vector<Vertex>&) const {}
