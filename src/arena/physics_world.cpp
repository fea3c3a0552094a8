#include "arena/physics_world.h"

#include <cmath>

#include "gfx/textures.h"
#include "arena/arena.h"
#include "players/player.h"
#include "bodies/flat_surface.h"
#include "bodies/sphere.h"
#include "powerups/missile.h"
#include "powerups/powerup.h"
#include "math/constants.h"

namespace {

constexpr float faceTolerance = 0.03f;   // a face pushes only deeper than this
constexpr float faceMargin = 0.01f;      // a pushed ball ends this far inside
constexpr double restingMargin = 0.5;   // beyond its radius a ball still counts as resting on a face

// Angle in radians between u and v, in single precision; NaN when either
// is zero (the quotient is 0/0).
float angleBetween(const Vec3& u, const Vec3& v) {
    const double c = dot(u, v) / (u.length() * v.length());
    return std::acos(static_cast<float>(c));
}

}  // namespace

// ---- tilt -------------------------------------------------------------------

void TiltController::advance(PhysicsWorld& world, bool tiltEnabled, Arena* arena, double stepLength) {
    if (!tiltEnabled && !active) return;
    timer += stepLength;
    if (timer > 4.0) {
        active = true;
        if (tiltDone) {
            // Swing: the 20-degree tilt axis turns about the vertical.
            axis = rotatedAbout(unitX, unitY, spinAngle);
            world.tiltTo(20.0f, axis, arena);
            spinAngle += 100.0 * stepLength;
            if (spinAngle >= 360.0f) spinAngle -= 360.0f;
        } else {
            // Rise about x at 50 degrees a second up to 20 degrees.
            tiltAngle += 50.0 * stepLength;
            if (tiltAngle > 20.0f) {
                tiltAngle = 20.0f;
                tiltDone = true;
            }
            world.tiltTo(tiltAngle, unitX, arena);
        }
    }
    if (timer > 4.5) {
        active = false;
        timer = 0.0;
    }
}

// ---- world ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : tilt(std::make_unique<TiltController>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setSurfaces(const std::vector<std::unique_ptr<FlatSurface>>& list) {
    changed = true;
    surfaces.clear();
    restSurfaces.clear();
    for (const auto& s : list) {
        if (!s) continue;
        const int k = s->kind();
        if (k != surfaceKindTriangle && k != surfaceKindParallelogram) continue;
        surfaces.push_back(s->clone());
        restSurfaces.push_back(s->clone());
    }
    rebuildBounds();
}

void PhysicsWorld::applyGrass() {
    for (auto& s : surfaces) s->texture = static_cast<int>(textures[grassTexture]);
}

void PhysicsWorld::drawSurfaces() {
    for (auto& s : surfaces) s->draw();
}

void PhysicsWorld::applyTilt(float angle, const Vec3& axis, Arena* arena) {
    changed = true;
    if (arena) {
        for (auto& p : arena->powerups) {
            if (std::vector<PowerupSpot>* spots = arena->spotsOf(p->typeIndex)) {
                for (PowerupSpot& spot : *spots) {
                    if (spot.position == p->home) {
                        spot.angle = angle;
                        spot.axis = axis;
                    }
                }
            }
            // A flying missile has left its spot and keeps its own path.
            const bool flyingMissile = p->typeIndex == missileType && static_cast<const Missile&>(*p).flying;
            if (!flyingMissile) p->placeRotated(angle, axis);
        }
    }
    for (size_t i = 0; i < surfaces.size(); ++i) {
        FlatSurface& s = *surfaces[i];
        const FlatSurface& rest = *restSurfaces[i];
        s.origin = rest.origin;
        s.edge1 = rest.edge1;
        s.edge2 = rest.edge2;
        s.updateNormal();
        s.updateMatrix();
        s.buildEdges();
    }
    tiltAxis = axis;
    tiltAngle = angle;
    for (auto& s : surfaces) s->rotateAbout(tiltCenter, tiltAxis, -static_cast<double>(tiltAngle));
    rebuildBounds();
}

namespace {

// A tilt (degrees about an axis) as a unit quaternion (w, x, y, z); the
// handedness does not matter as long as tiltFromTurn undoes it.
struct TiltTurn {
    double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

TiltTurn tiltTurn(double degrees, const Vec3& axis) {
    const double len = axis.length();
    if (len == 0.0 || degrees == 0.0) return {};
    const double half = degrees * M_PI / 360.0;
    const double s = std::sin(half) / len;
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

void tiltFromTurn(const TiltTurn& q, float& degrees, Vec3& axis) {
    const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s == 0.0) {
        degrees = 0.0f;
        axis = unitX;
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(s, q.w) * 180.0 / M_PI);
    axis = Vec3::raw(q.x / s, q.y / s, q.z / s);
}

}  // namespace

void PhysicsWorld::tiltTo(float angle, const Vec3& axis, Arena* arena) {
    const TiltTurn from = tiltTurn(tiltAngle, tiltAxis);
    TiltTurn to = tiltTurn(angle, axis);
    double d = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
    if (d < 0.0) {  // the same turn: take the short way
        to = {-to.w, -to.x, -to.y, -to.z};
        d = -d;
    }
    const double between = 2.0 * std::acos(std::fmin(d, 1.0)) * 180.0 / pi;  // degrees the level turns
    const int pieces = static_cast<int>(std::ceil(between / maxTiltPieceDegrees - 1e-9));
    if (pieces > 1) {
        const double omega = std::acos(std::fmin(d, 1.0));
        for (int k = 1; k < pieces; ++k) {
            // Spherical interpolation: equal turns from piece to piece.
            const double t = static_cast<double>(k) / pieces;
            const double a = std::sin((1.0 - t) * omega) / std::sin(omega);
            const double b = std::sin(t * omega) / std::sin(omega);
            const TiltTurn q{a * from.w + b * to.w, a * from.x + b * to.x, a * from.y + b * to.y,
                               a * from.z + b * to.z};
            float pieceAngle = 0.0f;
            Vec3 pieceAxis;
            tiltFromTurn(q, pieceAngle, pieceAxis);
            applyTilt(pieceAngle, pieceAxis, arena);
            if (!arena) continue;
            for (auto& p : arena->players) {
                if (!p->waitingToRespawn) contactTests(*p->ball, false, 0.0);
            }
        }
    }
    applyTilt(angle, axis, arena);
}

Vec3 PhysicsWorld::carried(const Vec3& restPoint) const {
    if (tiltAxis.isZero()) return restPoint;
    return addRaw(tiltCenter, rotatedAbout(subRaw(restPoint, tiltCenter), tiltAxis, -static_cast<double>(tiltAngle)));
}

void PhysicsWorld::step(Arena& arena, double stepLength) {
    tilt->advance(*this, arena.tiltEnabled, &arena, stepLength);
    for (auto& p : arena.players) {
        // A ball waiting for its spawn point is out of play; balls out of
        // lives still fall.
        if (p->waitingToRespawn) continue;
        stepBall(*p->ball, stepLength);
    }
}

void PhysicsWorld::stepBall(Sphere& b, double stepLength) const {
    const float dt = static_cast<float>(stepLength);
    b.addVelocity(scaled(gravity, dt));
    b.onSurface = false;
    b.contactNormal = Vec3();
    contactTests(b, true, stepLength);
}

bool PhysicsWorld::contactTests(Sphere& b, bool respondToo, double stepLength) const {
    // Surfaces near the ball, in surface order. They stay valid while the
    // pushes of this step keep the ball within `travel` of `anchor`;
    // beyond that the rest of the pass takes a fresh list.
    const double travel = b.radius;
    Vec3 anchor = b.position;
    std::vector<size_t>& near = scratch;
    gatherNear(anchor, b.radius + travel, 0, near);
    bool partial = false;  // the list holds only the surfaces past some index
    auto forEachNear = [&](auto&& test) {
        if (partial || (b.position - anchor).length() > travel) {
            anchor = b.position;
            gatherNear(anchor, b.radius + travel, 0, near);
            partial = false;
        }
        for (size_t c = 0; c < near.size(); ++c) {
            const size_t i = near[c];
            if (!withinReach(i, b.position, b.radius)) continue;
            test(*surfaces[i]);
            if ((b.position - anchor).length() > travel) {
                anchor = b.position;
                gatherNear(anchor, b.radius + travel, i + 1, near);
                partial = true;
                c = static_cast<size_t>(-1);  // go on with the fresh list, past surface i
            }
        }
    };

    bool touched = false;
    forEachNear([&](const FlatSurface& s) {
        if (!faceTest(s, b)) return;
        touched = true;
        if (respondToo) respond(s.normal, b, stepLength);
    });
    if (!touched) {
        forEachNear([&](const FlatSurface& s) {
            for (int k = 0; k < s.edgeCount(); ++k) {
                const Edge& e = s.edge(k);
                if (!edgeTest(e.start, e.end, b)) continue;
                touched = true;
                if (!respondToo) continue;
                const Vec3 d = e.end - e.start;
                respond(cross(d, cross(d, b.position - e.start)), b, stepLength);
            }
        });
    }
    if (!touched) {
        forEachNear([&](const FlatSurface& s) {
            for (int k = 0; k < s.vertexCount(); ++k) {
                const Vec3 v = s.vertex(k);
                if (!cornerTest(v, b)) continue;
                touched = true;
                if (respondToo) respond(b.position - v, b, stepLength);
            }
        });
    }
    return touched;
}

bool PhysicsWorld::faceTest(const FlatSurface& s, Sphere& b) const {
    const Vec3 p = b.position;
    const double r = b.radius;
    const double d = std::fabs(s.signedDistance(p));
    if (d >= r) return false;
    if (!s.containsPoint(p)) return false;
    if (d < r - static_cast<double>(faceTolerance)) {
        const float lift = static_cast<float>(r - d - static_cast<double>(faceMargin));
        b.setPosition(p + withLength(s.normal, lift));
    }
    return true;
}

bool PhysicsWorld::edgeTest(const Vec3& a, const Vec3& bEnd, Sphere& b) const {
    const Vec3 p = b.position;
    const double r = b.radius;
    const float dist = static_cast<float>(length(cross(p - a, normalized(bEnd - a))));
    const float pen = static_cast<float>(static_cast<double>(dist) - r);
    if (!(pen < 0.0f)) return false;
    // The centre must lie beside the edge, between its ends.
    if (!(angleBetween(p - a, bEnd - a) < halfPiSingle)) return false;
    if (!(angleBetween(p - bEnd, a - bEnd) < halfPiSingle)) return false;
    const Vec3 d = bEnd - a;
    // The double cross product points from the centre to the line; the
    // negative length turns it away, out to exactly the radius.
    b.setPosition(p + withLength(cross(d, cross(d, p - a)), pen));
    return true;
}

bool PhysicsWorld::cornerTest(const Vec3& v, Sphere& b) const {
    const Vec3 p = b.position;
    const float dist = static_cast<float>(length(v - p));
    const float pen = static_cast<float>(static_cast<double>(dist) - b.radius);
    if (!(pen < 0.0f)) return false;
    b.setPosition(p + withLength(p - v, -pen));
    return true;
}

void PhysicsWorld::respond(const Vec3& n, Sphere& b, double stepLength) const {
    b.onSurface = true;
    b.contactNormal = n;
    b.applyFriction(stepLength);
    const Vec3 w(-b.velocity.x, -b.velocity.y, -b.velocity.z);
    const float s = static_cast<float>(dot(normalized(n), w));
    b.addVelocity(withLength(n, s));
}

Vec3 PhysicsWorld::supportNormal(Sphere& ball) {
    // A failing face test does not move the ball, so the reach test can use
    // its position throughout.
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (!withinReach(i, ball.position, ball.radius)) continue;
        if (faceTest(*surfaces[i], ball)) return surfaces[i]->normal;
    }
    return Vec3();
}

Vec3 PhysicsWorld::keepOnItsSide(const Sphere& ball, Vec3& move) const {
    Vec3 added;
    const double r = ball.radius;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (!withinReach(i, ball.position, r + restingMargin)) continue;
        const FlatSurface& s = *surfaces[i];
        const double h = s.signedDistance(ball.position);
        const double depth = std::fabs(h);
        if (!(depth > 0.0 && depth < r + restingMargin) || !s.containsPoint(ball.position)) continue;
        // Unit normal towards the ball's side; the height the move leaves.
        Vec3 out = normalized(s.normal);
        if (h < 0.0) out = -out;
        const double lowest = std::fmin(depth, 0.5 * r);
        const double after = depth + dot(move, out);
        if (after >= lowest) continue;
        const Vec3 lift = out * (lowest - after);
        move = move + lift;
        added = added + lift;
    }
    return added;
}

bool PhysicsWorld::missileTouchesSurface(const Vec3& point) const {
    for (const auto& s : surfaces) {
        if (std::fabs(s->signedDistance(point)) < 1.0 && s->containsPoint(point)) return true;
    }
    return false;
}

// ---- early-out bounds -------------------------------------------------------

void PhysicsWorld::rebuildBounds() {
    bounds.clear();
    bounds.reserve(surfaces.size());
    for (const auto& s : surfaces) {
        Bound bound;
        const int n = s->vertexCount();
        // A degenerate surface (no area) touches nothing: no face, and its
        // collapsed outline is no edge or corner of a platform either.
        if (n == 0 || s->degenerate()) {
            bound.never = true;
            bounds.push_back(bound);
            continue;
        }
        Vec3 c;
        for (int k = 0; k < n; ++k) c += s->vertex(k);
        c *= 1.0 / n;
        double reach = 0.0;
        for (int k = 0; k < n; ++k) reach = std::fmax(reach, length(subRaw(s->vertex(k), c)));
        bound.centre = c;
        bound.reach = reach;
        bounds.push_back(bound);
    }
}

bool PhysicsWorld::withinReach(size_t i, const Vec3& p, double reach) const {
    if (i >= bounds.size()) return !surfaces[i]->degenerate();  // surfaces put in without bounds
    if (bounds[i].never) return false;
    const Bound& bound = bounds[i];
    // Every contact lies within the ball's radius of the surface, so within
    // bound.reach + radius of its centre; the slack covers the
    // single-precision roundings of the tests.
    const double limit = (bound.reach + reach + 0.01) * 1.0001;
    const double dx = p.x - bound.centre.x;
    const double dy = p.y - bound.centre.y;
    const double dz = p.z - bound.centre.z;
    return dx * dx + dy * dy + dz * dz <= limit * limit;
}

void PhysicsWorld::gatherNear(const Vec3& p, double reach, size_t from, std::vector<size_t>& out) const {
    out.clear();
    for (size_t i = from; i < surfaces.size(); ++i) {
        if (withinReach(i, p, reach)) out.push_back(i);
    }
}
