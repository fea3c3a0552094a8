#pragma once
// Items that float on fixed spots of a level until a ball rolls into them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/gl_handles.h"
#include "math/vec3.h"

struct Player;
class PowerupHost;

// Powerup type indices, as level files, spots and the factory number them;
// barePowerupType is the base class's and the answer for an unknown name.
enum PowerupType : int32_t { missileType = 0, bigBallType = 1, fastBallType = 2, barePowerupType = 3 };

// Names used in level files, in type-index order.
extern const std::array<std::string, 3> powerupTypeNames;

// Exact (case-sensitive) match against powerupTypeNames; barePowerupType
// when none matches.
int powerupTypeByName(const std::string& name);

// Level of detail of a point from the eye of the view being drawn: 0 up to
// about 52 units (most detailed), 9 from about 273 units.
int detailIndex(const Vec3& p);

// A quadric and the display list drawn with it (built at the first draw).
struct QuadricList {
    Quadric quadric;
    DisplayList list;
};

class Powerup {
public:
    explicit Powerup(const Vec3& position);
    Powerup(const Powerup&) = delete;
    Powerup& operator=(const Powerup&) = delete;

    // Slots in order.
    virtual ~Powerup();                                  // 0
    virtual void reset();                                // 1
    virtual void pickUp(Player& player);                 // 2
    virtual void draw();                                 // 3
    // The shadow volume cast away from the light at `light`.
    virtual void drawShadowVolume(const Vec3& light);    // 4
    // One step of `stepLength` seconds in the match `host` (null: alone,
    // with nobody to pick it up).
    virtual void update(PowerupHost* host, double stepLength);  // 5
    virtual bool isFinished();                           // 6
    virtual void placeRotated(float angle, const Vec3& axis);  // 7 (degrees)

    Player* owner = nullptr;   // who picked it up; null while on the level
    Vec3 home;                 // the spawn spot
    Vec3 position;             // where it is drawn
    int32_t typeIndex = barePowerupType;
    float glowPhase = 0.0f;    // 0 red .. 1 blue
    bool glowRising = true;
    std::array<QuadricList, 10> glowLods;  // glow sphere per detail level
    // Distinct for every powerup made in this process: a network host names
    // its powerups by it, since an address can be reused by the next one.
    const uint32_t serial;

protected:
    static constexpr double glowRadius = 2.0;

    // Builds the ten glow lists if they do not exist yet (needs a GL context).
    void ensureGlowLists();
    // The base draw: translates to `position`, turns texturing off and draws
    // the glow while on the level. Returns true when nothing within `reach`
    // of `position` can show in this view; the glow is then skipped (its
    // state still set), and so may the caller's body be.
    bool drawGlow(double reach);
};

// The material and colour of the green powerup bodies (big ball, fast ball,
// missile), as their lists set them.
void applyPowerupBodyMaterial();
// Compiles the green body sphere of the big and fast balls (needs a GL context).
void buildPowerupBodyList(DisplayList& list, Quadric& quadric, double radius);
// Calls a body sphere's list built by buildPowerupBodyList, or when `hidden`
// only sets the state it would set; drawn with its back faces culled when
// the near plane cannot cut a sphere of `radius` (in the current
// model-view's units).
void callPowerupSphere(unsigned int list, double radius, bool hidden);

// A new powerup of the type at `position`; null (with a message on standard
// error) for an unknown type.
std::unique_ptr<Powerup> createPowerup(int type, const Vec3& position);
