#include "powerups/big_ball.h"

#include <GL/glew.h>

#include <algorithm>

#include "gfx/shader.h"

namespace {
constexpr double bodyRadius = 1.0;  // of the green sphere, before its pulse
}  // namespace

void BigBall::draw() {
    if (owner != nullptr) return;
    if (!bodyList) buildPowerupBodyList(bodyList, bodyQuadric, bodyRadius);
    glPushMatrix();
    // The pulsing body stays about inside the glow.
    const bool hidden = drawGlow(std::max(glowRadius, static_cast<double>(idleScale)));
    glPushMatrix();
    glScalef(idleScale, idleScale, idleScale);
    callPowerupSphere(bodyList.get(), bodyRadius, hidden);
    glPopMatrix();
    glPopMatrix();
    setUniformInt(uniforms::shouldTexture, 1);
}
