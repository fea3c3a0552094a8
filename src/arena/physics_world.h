#pragma once
// The level's surfaces, gravity, ball-surface contacts and the level tilt.

#include <cstddef>
#include <memory>
#include <vector>

#include "bodies/surface_support.h"
#include "math/vec3.h"

class Arena;
class FlatSurface;
class Sphere;

class PhysicsWorld;

// The periodic tilt: bursts from 4 to 4.5 s of every 4.5 s cycle; first the
// level rises to 20 degrees about x, then the tilt axis swings about y.
class TiltController {
public:
    double timer = 0.0;       // seconds within the current cycle
    bool active = false;      // a burst is running
    Vec3 axis;                // tilt axis of the swing phase
    float spinAngle = 0.0f;   // degrees the axis has swung about y, [0, 360)
    float tiltAngle = 0.0f;   // degrees reached by the rising phase, at most 20
    bool tiltDone = false;    // the rising phase reached 20 degrees

    // Advances by `stepLength` seconds; `arena` (may be null) supplies the powerups the
    // tilt carries along.
    void advance(PhysicsWorld& world, bool tiltEnabled, Arena* arena, double stepLength);
};

class PhysicsWorld final : public SurfaceSupport {
public:
    static inline const Vec3 gravity = Vec3::raw(0.0, -50.0, 0.0);  // units/s^2

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Replaces the surfaces with working and rest copies of `list`.
    void setSurfaces(const std::vector<std::unique_ptr<FlatSurface>>& list);
    // Every working surface gets the grass texture (textures[grassTexture]).
    void applyGrass();
    // One physics step for the balls of `arena`'s players (tilt first).
    void step(Arena& arena, double stepLength);
    // Working surfaces = rest surfaces tilted by `angle` degrees about `axis`
    // through tiltCenter; the powerups of `arena` (may be null) follow.
    void applyTilt(float angle, const Vec3& axis, Arena* arena);
    // Where the current tilt has carried a point given in the untilted
    // level (a spawn point, a powerup spot): turned as the surfaces are.
    Vec3 carried(const Vec3& restPoint) const;
    // The tilt controller's way to a new tilt: like applyTilt, but a change
    // of more than maxTiltPieceDegrees is made in equal pieces no larger,
    // with the contact tests of `arena`'s balls (pushes only) between, so a
    // platform far from the pivot cannot jump through a resting ball on a
    // slow frame. It ends exactly as applyTilt(angle, axis) does.
    void tiltTo(float angle, const Vec3& axis, Arena* arena);
    static constexpr double maxTiltPieceDegrees = 1.0;
    // Draws every working surface (needs a GL context).
    void drawSurfaces();

    // Normal of the first surface whose face test `ball` passes (the test may
    // push the ball out); zero when none.
    Vec3 supportNormal(Sphere& ball) override;
    // Shortens a displacement `move` of `ball` so that it pushes the ball no
    // deeper than half its radius into a face it rests on (centre within its
    // radius and a margin of the plane, inside the outline): the centre stays
    // on its side, where the contact test lifts it back. Returns what was
    // added to `move`, a vector out of the support.
    Vec3 keepOnItsSide(const Sphere& ball, Vec3& move) const override;
    // True when `point` lies within 1 unit of some surface's plane and inside
    // its outline.
    bool missileTouchesSurface(const Vec3& point) const;

    // The contact tests of one ball; each may push the ball out.
    bool faceTest(const FlatSurface& s, Sphere& b) const;
    bool edgeTest(const Vec3& a, const Vec3& bEnd, Sphere& b) const;
    bool cornerTest(const Vec3& v, Sphere& b) const;
    // Contact along `n`: friction, then the velocity loses its part along n.
    void respond(const Vec3& n, Sphere& b, double stepLength) const;
    // Gravity and the contacts of one ball.
    void stepBall(Sphere& b, double stepLength) const;
    // The face, edge and corner tests of one ball in the order of a step,
    // each pushing the ball out; with `respondToo` each contact also
    // answers (friction, velocity). True when something touched.
    bool contactTests(Sphere& b, bool respondToo, double stepLength) const;

    std::vector<std::unique_ptr<FlatSurface>> surfaces;      // working copies
    std::vector<std::unique_ptr<FlatSurface>> restSurfaces;  // untouched copies, same order
    Vec3 tiltAxis;
    Vec3 tiltCenter;
    float tiltAngle = 0.0f;  // degrees
    std::unique_ptr<TiltController> tilt;
    bool changed = true;  // working surfaces changed since the display list was compiled

private:
    // Bounding sphere of each working surface, so the step skips surfaces a
    // ball cannot reach; the result is the same as testing every surface.
    struct Bound {
        Vec3 centre;
        double reach = 0.0;
        bool never = false;  // degenerate surface: touches nothing
    };
    void rebuildBounds();
    // Whether a ball of radius `reach` at p may touch working surface i.
    bool withinReach(size_t i, const Vec3& p, double reach) const;
    // Indices from `from` on of the surfaces that a ball of radius `reach`
    // centred at p may touch, in order.
    void gatherNear(const Vec3& p, double reach, size_t from, std::vector<size_t>& out) const;
    std::vector<Bound> bounds;
    mutable std::vector<size_t> scratch;  // reused by every ball's step
};
