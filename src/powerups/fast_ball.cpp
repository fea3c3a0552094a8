#include "powerups/fast_ball.h"

#include <GL/glew.h>

#include "app/clock.h"
#include "app/shader.h"
#include "arena/arena.h"
#include "arena/player.h"
#include "audio/sound.h"
#include "bodies/sphere.h"

namespace {
constexpr double effectSeconds = 7.0;
constexpr double bodyRadius = 0.5;  // of the small sphere circling the glow
}

FastBall::FastBall(const Vec3& p) : Powerup(p) { typeIndex = 2; }

FastBall::~FastBall() = default;

void FastBall::reset() {
    Powerup::reset();
    elapsed = 0.0;
    spinAngle = 0.0f;
}

void FastBall::pickUp(Player& player) {
    owner = &player;
    player.fast = true;
    playEffect(Effect::FastBall, 128);
    elapsed = 0.0;
    trail.fill(player.ball->position);
}

// Idle: the body circles its glow at 1000 degrees a second. Owned: the
// ghost trail records the ball's last ten centres for seven seconds.
void FastBall::update() {
    Powerup::update();
    if (owner == nullptr) {
        spinAngle = static_cast<float>(spinAngle + 1000.0 * frameTime);
        if (spinAngle > 360.0f) spinAngle -= 360.0f;
        return;
    }
    if (elapsed > effectSeconds) return;
    for (size_t i = trail.size() - 1; i > 0; --i) trail[i] = trail[i - 1];
    trail[0] = owner->ball->position;
    elapsed += frameTime;
}

bool FastBall::isFinished() {
    if (!((owner != nullptr && owner->fell) || elapsed > effectSeconds)) return false;
    // Another fast ball of the same player may still run: its speed stays.
    if (owner != nullptr && !otherFastBallOf(*owner)) owner->fast = false;
    return true;
}

bool FastBall::otherFastBallOf(const Player& player) const {
    if (!theArena) return false;
    for (const auto& p : theArena->powerups) {
        if (p.get() != this && p->typeIndex == typeIndex && p->owner == &player) return true;
    }
    return false;
}

void FastBall::draw() {
    if (owner != nullptr) {
        // Older copies are fainter: 0.9 for entry 1 down to 0.1 for entry 9.
        for (int i = 1; i <= 9; ++i)
            owner->ball->drawGhost(trail[static_cast<size_t>(i)], static_cast<float>(1.0 - 0.1 * i));
    } else {
        if (!bodyList) buildPowerupBodyList(bodyList, bodyQuadric, bodyRadius);
        glPushMatrix();
        const bool hidden = drawGlow(glowRadius);  // the orbit ends 1.5 from the centre
        glPushMatrix();
        glRotatef(spinAngle, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, 1.0f);
        callPowerupSphere(bodyList.get(), bodyRadius, hidden);
        glPopMatrix();
        glPopMatrix();
    }
    setUniformInt(uniforms::shouldTexture, 1);
}
