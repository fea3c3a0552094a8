#include "powerups/powerup.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <iostream>

#include "gfx/clock.h"
#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/view_volume.h"
#include "arena/arena.h"
#include "arena/player.h"
#include "bodies/sphere.h"
#include "effects/powerup_particle_effects.h"
#include "powerups/big_ball.h"
#include "powerups/fast_ball.h"
#include "powerups/missile.h"

const std::array<std::string, 3> powerupTypeNames = {"missile", "bigball", "fastball"};

int powerupTypeByName(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == powerupTypeNames[static_cast<size_t>(i)]) return i;
    return 3;
}

int detailIndex(const Vec3& p) {
    int d = distanceFromEye(p);
    if (d < 25) d = 25;
    if (d > 300) d = 300;
    const float f = static_cast<float>((d - 25) / 275.0);
    int i = static_cast<int>(f * 10);
    if (i < 0) i = 0;
    if (i > 9) i = 9;
    return i;
}

std::unique_ptr<Powerup> createPowerup(int type, const Vec3& position) {
    switch (type) {
    case 0: return std::make_unique<Missile>(position);
    case 1: return std::make_unique<BigBall>(position);
    case 2: return std::make_unique<FastBall>(position);
    default:
        std::cerr << "ERROR: Unknown powerup type index: #" << type << std::endl;
        return nullptr;
    }
}

Powerup::Powerup(const Vec3& p) : home(p), position(p) {}

Powerup::~Powerup() = default;

void Powerup::reset() {
    position = home;
    owner = nullptr;
    glowPhase = 0.0f;
    glowRising = true;
}

void Powerup::pickUp(Player& player) { owner = &player; }

void Powerup::drawShadowVolume() {}

// While on the level: the glow runs 0 -> 1 -> 0 at one unit per second, then
// the first ball in player order within reach takes the powerup.
void Powerup::update() {
    if (owner != nullptr) return;
    if (glowPhase > 1.0f) {
        glowPhase = 1.0f;
        glowRising = !glowRising;
    }
    if (glowPhase < 0.0f) {
        glowPhase = 0.0f;
        glowRising = !glowRising;
    }
    glowPhase = static_cast<float>(glowRising ? glowPhase + frameTime : glowPhase - frameTime);

    if (theArena == nullptr) return;
    for (auto& player : theArena->players) {
        Sphere& ball = *player->ball;
        const double reach = ball.radius + 2.0;
        if (subRaw(position, ball.position).lengthSquared() >= reach * reach) continue;
        if (int* count = theArena->countOf(typeIndex)) --*count;
        theArena->releaseSpot(*this);
        pickUp(*player);
        theArena->effects.push_back(std::make_unique<PowerupParticleEffects>(
            2.0f, static_cast<float>(4.0 * ball.radius), 32.0f, player.get(), 0.5f));
        return;
    }
}

bool Powerup::isFinished() { return owner != nullptr && owner->fell; }

void Powerup::placeRotated(float angle, const Vec3& axis) {
    // rotatedAbout turns clockwise seen from the axis tip; this turn is counter-clockwise.
    position = rotatedAbout(home, axis, -static_cast<double>(angle));
}

namespace {

// The state a glow list sets around its sphere, in two halves.
void beginGlow() {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE);
}

void endGlow() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

// Glow sphere of radius 2, 30 down to 3 slices and stacks, additively blended
// without depth writes so it never hides what lies behind it.
void Powerup::ensureGlowLists() {
    if (glowLods[0].list) return;
    for (int i = 0; i < 10; ++i) {
        QuadricList& lod = glowLods[static_cast<size_t>(i)];
        GLUquadric* q = lod.quadric.create();
        const int n = 30 - 3 * i;
        glNewList(lod.list.create(), GL_COMPILE);
        glPushMatrix();
        beginGlow();
        gluSphere(q, glowRadius, n, n);
        endGlow();
        glPopMatrix();
        glEndList();
    }
}

void Powerup::draw() { drawGlow(glowRadius); }

// Leaves the translation to `position` on the caller's matrix stack so a
// subclass draws its body there.
bool Powerup::drawGlow(double reach) {
    ensureGlowLists();
    glTranslatef(static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(position.z));
    setUniformInt(uniforms::shouldTexture, 0);
    const bool hidden = wholeOutsideView(reach);
    if (owner != nullptr) return hidden;
    glPushMatrix();
    glColor4d(1.0 - glowPhase, 0.0, glowPhase, 1.0);
    if (hidden) {
        // Out of this view: only the list's state, as drawing it would leave it.
        beginGlow();
        endGlow();
    } else {
        glCallList(glowLods[static_cast<size_t>(detailIndex(position))].list.get());
    }
    glPopMatrix();
    return hidden;
}

void applyPowerupBodyMaterial() {
    const GLfloat material[4] = {10.5f, 10.5f, 10.5f, 1.0f};
    const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
    glColor3f(0.5f, 1.0f, 0.5f);
}

void buildPowerupBodyList(DisplayList& list, Quadric& quadric, double radius) {
    GLUquadric* q = quadric.create();
    glNewList(list.create(), GL_COMPILE);
    applyPowerupBodyMaterial();
    gluSphere(q, radius, 20, 20);
    glEndList();
}

void callPowerupSphere(unsigned int list, double radius, bool hidden) {
    if (hidden) {
        applyPowerupBodyMaterial();
    } else if (Sphere::cullHiddenFaces && wholeBeyondNearPlane(radius)) {
        // An opaque closed sphere: its back faces are always covered.
        drawFrontFacesOnly(list);
    } else {
        glCallList(list);
    }
}
