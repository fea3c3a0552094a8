#include "bodies/shape.h"

#include "gfx/clock.h"

void Shape::draw(bool) {}
void Shape::drawShadowVolume() {}
void Shape::collide(Shape&) {}

void Shape::move() {
    position.setX(position.x + velocity.x * frameTime);
    position.setY(position.y + velocity.y * frameTime);
    position.setZ(position.z + velocity.z * frameTime);
}

void Shape::applyFriction() {
    const double k = 2.0 * frameTime;
    velocity.setX(velocity.x - k * velocity.x);
    velocity.setY(velocity.y - k * velocity.y);
    velocity.setZ(velocity.z - k * velocity.z);
}

void Shape::setVelocity(const Vec3& v) { velocity.setComponentwise(v); }

void Shape::setPosition(const Vec3& p) { position.setComponentwise(p); }

void Shape::addVelocity(const Vec3& v) {
    velocity.setX(velocity.x + v.x);
    velocity.setY(velocity.y + v.y);
    velocity.setZ(velocity.z + v.z);
}

void Shape::push(const Vec3& f) {
    const double size = f.length();
    if (size == 0.0) return;
    if (contactNormal.length() == 0.0) {
        addVelocity(f);
        return;
    }
    // n x (f x n): f without its part along n, scaled by |n|^2; only its
    // direction is kept, so the push has the same size on a slope.
    const Vec3& n = contactNormal;
    const Vec3 t = cross(n, cross(f, n));
    addVelocity(withLength(t, static_cast<float>(size)));
}
