// Drawing of the missile: its body lists and its shadow volume.
#include "powerups/missile.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bodies/sphere.h"
#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/view_volume.h"
#include "math/constants.h"
#include "math/mat4.h"
#include "players/player.h"

namespace {
constexpr double diskRadius = 1.0;  // of the base disk that closes the cone
}  // namespace

void Missile::ensureBodyLists() {
    if (bodyLods[0].list) return;
    for (int i = 0; i < 10; ++i) {
        const size_t k = static_cast<size_t>(i);
        QuadricList& lod = bodyLods[k];
        GLUquadric* cone = lod.quadric.create();
        GLUquadric* disk = diskQuadrics[k].create();
        const int n = 30 - 3 * i;
        glNewList(coneLists[k].create(), GL_COMPILE);
        applyPowerupBodyMaterial();
        gluCylinder(cone, baseRadius, 0.0, length, n, n);
        glEndList();
        glNewList(diskLists[k].create(), GL_COMPILE);
        gluDisk(disk, 0.0, diskRadius, n, n);
        glEndList();
        // The whole body calls the two halves, so the geometry is held once.
        glNewList(lod.list.create(), GL_COMPILE);
        glCallList(coneLists[k].get());
        glCallList(diskLists[k].get());
        glEndList();
    }
}

void Missile::callBody(int detail, bool hidden, bool allFaces) {
    const size_t k = static_cast<size_t>(detail);
    if (hidden) {
        applyPowerupBodyMaterial();
        return;
    }
    // A closed body, while the disk covers the cone's open base and the near
    // plane cannot cut it open: the cone's back faces never show, and
    // neither do the disk's front faces, which face into the cone.
    const double reach = std::hypot(static_cast<double>(baseRadius), static_cast<double>(length));
    if (allFaces || !Sphere::cullHiddenFaces || diskRadius < baseRadius || !wholeBeyondNearPlane(reach)) {
        glCallList(bodyLods[k].list.get());
        return;
    }
    drawFrontFacesOnly(coneLists[k].get());
    drawBackFacesOnly(diskLists[k].get());
}

void Missile::draw() {
    if (owner != nullptr && !flying) return;  // carried: not drawn
    ensureBodyLists();
    glPushMatrix();
    // The cone reaches `length` from its base centre in flight and stays
    // within the glow while it tumbles on the level.
    const bool hidden = drawGlow(std::max(glowRadius, static_cast<double>(length + baseRadius)));
    if (!velocity.isZero()) {
        // Turn the cone's +z tip onto the flight direction.
        const Vec3 d = normalized(velocity);
        const float cosAngle = std::clamp(static_cast<float>(d.z), -1.0f, 1.0f);
        const float degrees = std::acos(cosAngle) * radiansToDegreesSingle;
        const Vec3 axis = crossRaw(unitZ, d);
        if (!axis.isZero())
            glRotatef(degrees, static_cast<float>(axis.x), static_cast<float>(axis.y), static_cast<float>(axis.z));
        else if (d.z < 0.0)
            glRotatef(180.0f, 0.0f, 1.0f, 0.0f);  // straight along -z: no cross axis
    }
    const bool seenFromInside = owner != nullptr && owner->insideView;
    if (seenFromInside) {
        // The view is taken from the missile: do not hide it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
    } else if (owner == nullptr) {
        // Lying on the level: tumble about the cone's middle.
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glPushMatrix();
        glRotatef(spinAngle, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -1.5f);
    }
    callBody(detailIndex(position), hidden, seenFromInside);
    if (seenFromInside) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    } else if (owner == nullptr) {
        glPopMatrix();
    }
    setUniformInt(uniforms::shouldTexture, 1);
    glPopMatrix();
}

namespace {
// One vertex and its twin pushed 200 units away from the light.
struct Extruded {
    Vertex nearV;
    Vec3 farV;
};

Extruded extrude(Vertex v, const Mat4& m, const Vec3& light) {
    m.transformVertex(v);
    Vec3 away = subRaw(v.position, light);
    away.normalize();
    return {v, addRaw(v.position, away * 200.0)};
}

void emitNear(const Extruded& e) {
    glNormal(e.nearV.normal);
    glVertex(e.nearV.position);
}
void emitFar(const Extruded& e) {
    glNormal(e.nearV.normal);
    glVertex(e.farV);
}
}  // namespace

// Two closed volumes, the base disk and a flat fin along the cone, turned to
// the horizontal heading and extruded away from the light.
void Missile::drawShadowVolume(const Vec3& light) {
    if (!flying) return;
    const int k = 30 - static_cast<int>(detailFraction(position) * 29);

    Vec3 h = normalized(velocity);
    h.y = 0.0;  // not normalised again
    Vec3 axis = normalized(cross(unitZ, h));
    if (axis.isZero() && h.z < 0.0) axis = unitY;  // heading -z: half a turn about y
    const double degrees = std::acos(std::clamp(h.z, -1.0, 1.0)) * radiansToDegreesSingle;
    // Mat4::rotation turns clockwise seen from the axis tip; -degrees brings local +z onto h.
    const Mat4 frame = Mat4::rotation(axis, -degrees) * Mat4::translation(position.x, position.y, position.z);

    // Reused from flight to flight: drawing allocates nothing once it has grown.
    static std::vector<Extruded> disk;
    disk.clear();
    disk.reserve(static_cast<size_t>(k) + 1);
    const Vec3 down = Vec3::raw(0.0, 0.0, -1.0);
    disk.push_back(extrude(Vertex(Vec3::raw(0.0, 0.0, 0.0), down), frame, light));
    for (int i = 0; i < k; ++i) {
        const double theta = i * twoPi / k;
        disk.push_back(extrude(
            Vertex(Vec3::raw(baseRadius * std::cos(theta), -baseRadius * std::sin(theta), 0.0), down), frame, light));
    }
    const Vec3 upN = Vec3::raw(0.0, 1.0, 0.0);
    const Extruded fin[3] = {
        extrude(Vertex(Vec3::raw(baseRadius, 0.0, 0.0), upN), frame, light),
        extrude(Vertex(Vec3::raw(-baseRadius, 0.0, 0.0), upN), frame, light),
        extrude(Vertex(Vec3::raw(0.0, 0.0, length), upN), frame, light),
    };

    glPushMatrix();
    glBegin(GL_TRIANGLE_FAN);
    for (int j = 0; j <= k; ++j) emitNear(disk[static_cast<size_t>(j)]);
    emitNear(disk[1]);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    for (int j = k; j >= 1; --j) emitFar(disk[static_cast<size_t>(j)]);
    emitFar(disk[static_cast<size_t>(k)]);
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int j = 1; j <= k; ++j) {
        emitNear(disk[static_cast<size_t>(j)]);
        emitFar(disk[static_cast<size_t>(j)]);
    }
    emitNear(disk[1]);
    emitFar(disk[1]);
    glEnd();

    glBegin(GL_TRIANGLES);
    emitNear(fin[0]);
    emitNear(fin[1]);
    emitNear(fin[2]);
    emitFar(fin[2]);
    emitFar(fin[1]);
    emitFar(fin[0]);
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int j : {0, 1, 2, 0}) {
        emitNear(fin[j]);
        emitFar(fin[j]);
    }
    glEnd();
    glPopMatrix();
}
