#include "powerups/fast_ball.h"

#include <GL/glew.h>

#include "bodies/sphere.h"
#include "gfx/shader.h"
#include "players/player.h"

namespace {
constexpr double bodyRadius = 0.5;  // of the small sphere circling the glow
}  // namespace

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
