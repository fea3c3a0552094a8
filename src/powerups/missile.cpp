#include "powerups/missile.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/clock.h"
#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/view_volume.h"
#include "arena/arena.h"
#include "arena/physics_world.h"
#include "arena/player.h"
#include "audio/sound.h"
#include "bodies/sphere.h"
#include "effects/missile_particle_effects.h"
#include "effects/smoke_particle_effects.h"
#include "math/mat4.h"

namespace {
constexpr float missileSpeed = 40.0f;     // units per second, at launch and when steered
constexpr double missileMass = 10.0;      // against a ball of mass m
constexpr double restitution = 10.0;      // throws the ball hard away
constexpr double worldBox = 200.0;        // a missile beyond +-200 on any axis is gone
constexpr float radiansToDegrees = 57.295776f;
constexpr double diskRadius = 1.0;         // of the base disk that closes the cone

void addSmoke(const Vec3& at) {
    if (theArena != nullptr) theArena->effects.push_back(std::make_unique<SmokeParticleEffects>(at));
}
}  // namespace

Missile::Missile(const Vec3& p) : Powerup(p) {
    typeIndex = 0;
    auto exhaust = std::make_unique<MissileParticleEffects>(this);
    trail = exhaust.get();
    if (theArena != nullptr)
        theArena->missileTrails.push_back(std::move(exhaust));
    else
        ownTrail = std::move(exhaust);
    reset();
}

Missile::~Missile() {
    if (trail != nullptr) trail->missileGone = true;
}

void Missile::reset() {
    position = home;
    owner = nullptr;
    glowRising = true;
    glowPhase = 0.0f;
    velocity = Vec3();
    spinAngle = 0.0f;
    flying = false;
    exploded = false;
    if (trail != nullptr) {
        trail->release();
        trail->reinitialise();
    }
}

void Missile::pickUp(Player& player) {
    owner = &player;
    playEffect(Effect::MissilePickup, 128);
    player.missiles += 1;
}

// Leaves the owner's centre at the ball's velocity plus 40 along the aim,
// levelled onto the surface under the ball; the ball recoils by 300 / mass.
void Missile::fire(const Vec3& aim) {
    if (flying || owner == nullptr) return;
    flying = true;
    owner->missiles -= 1;
    Sphere& ball = *owner->ball;
    position = ball.position;
    const Vec3 n = theArena != nullptr ? theArena->world->supportNormal(ball) : Vec3();
    velocity = ball.velocity + normalized(aim) * static_cast<double>(missileSpeed);
    // A wall under the ball (no vertical component) gives no slope to follow.
    if (!n.isZero() && n.y != 0.0) velocity.setY(-(velocity.x * n.x + velocity.z * n.z) / n.y);
    ball.addVelocity(withLength(-velocity, static_cast<float>(300.0 / ball.mass)));
    playEffect(Effect::Missile, 128);
}

void Missile::steer(const Vec3& s) {
    if (!flying) return;
    velocity = withLength(velocity + s, missileSpeed);
}

void Missile::update() {
    Powerup::update();
    if (owner == nullptr) {
        spinAngle = static_cast<float>(spinAngle + 200.0 * frameTime);
        if (spinAngle > 360.0f) spinAngle -= 360.0f;
    }
    if (!flying) return;
    if (trail != nullptr) trail->emitStep();
    position = position + velocity * static_cast<double>(static_cast<float>(frameTime));

    if (theArena == nullptr) return;
    if (theArena->world->missileTouchesSurface(position)) {
        addSmoke(position);
        exploded = true;
        return;
    }
    // Every ball in reach but the owner's is hit, several in one step if need be:
    // a collision of a mass-10 body with the ball, restitution 10.
    for (auto& player : theArena->players) {
        if (player.get() == owner) continue;
        Sphere& ball = *player->ball;
        const double reach = ball.radius + 2.0;
        if (subRaw(position, ball.position).lengthSquared() >= reach * reach) continue;
        const Vec3 u = normalized(position - ball.position);
        const double m = ball.mass;
        const double c = static_cast<float>(dot(velocity, u));
        const double g = static_cast<float>(dot(ball.velocity, u));
        const double missileAlong = (missileMass - restitution * m) / (m + missileMass) * c +
                                    (1.0 + restitution) * m / (m + missileMass) * g;
        const double ballAlong = (m - restitution * missileMass) / (m + missileMass) * g +
                                 (1.0 + restitution) * missileMass / (m + missileMass) * c;
        velocity = (velocity - u * c) + u * missileAlong;
        ball.setVelocity((ball.velocity - u * g) + u * ballAlong);
        addSmoke(position);
        exploded = true;
    }
}

bool Missile::isFinished() {
    if (owner != nullptr && owner->fell) {
        owner->missiles = 0;  // a fall loses every carried missile, silently
        return true;
    }
    const bool outside = std::abs(position.x) > worldBox || std::abs(position.y) > worldBox ||
                         std::abs(position.z) > worldBox;
    if (exploded || outside) {
        playEffect(Effect::Explosion, 128);
        return true;
    }
    return false;
}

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
        const float degrees = std::acos(cosAngle) * radiansToDegrees;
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
void Missile::drawShadowVolume() {
    if (!flying || theArena == nullptr) return;
    int d = distanceFromEye(position);
    d = std::clamp(d, 25, 300);
    const int k = 30 - static_cast<int>(static_cast<float>((d - 25) / 275.0) * 29);

    Vec3 h = normalized(velocity);
    h.y = 0.0;  // not normalised again
    Vec3 axis = normalized(cross(unitZ, h));
    if (axis.isZero() && h.z < 0.0) axis = unitY;  // heading -z: half a turn about y
    const double degrees = std::acos(std::clamp(h.z, -1.0, 1.0)) * radiansToDegrees;
    // Mat4::rotation turns clockwise seen from the axis tip; -degrees brings local +z onto h.
    const Mat4 frame = Mat4::rotation(axis, -degrees) * Mat4::translation(position.x, position.y, position.z);
    const Vec3 light = theArena->lightPosition();

    // Reused from flight to flight: drawing allocates nothing once it has grown.
    static std::vector<Extruded> disk;
    disk.clear();
    disk.reserve(static_cast<size_t>(k) + 1);
    const Vec3 down = Vec3::raw(0.0, 0.0, -1.0);
    disk.push_back(extrude(Vertex(Vec3::raw(0.0, 0.0, 0.0), down), frame, light));
    for (int i = 0; i < k; ++i) {
        const double theta = i * 6.283185307179586 / k;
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
