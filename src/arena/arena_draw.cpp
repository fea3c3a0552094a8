// The Arena's drawing: light, sky, surfaces, balls, powerups, stencil
// shadows and effects, once per view. The caller has cleared the buffers and
// set the viewport, projection and camera; the shader program is bound.
#include <GL/glew.h>

#include "gfx/shader.h"
#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "effects/missile_particle_effects.h"
#include "effects/particle_effects.h"
#include "powerups/powerup.h"

namespace {

void setUpLight0(const Vec3& position) {
    const GLfloat globalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat where[4] = {static_cast<GLfloat>(position.x), static_cast<GLfloat>(position.y),
                              static_cast<GLfloat>(position.z), 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
    glEnable(GL_LIGHT0);
    // Given under the camera's model-view matrix, so the light stays put in the world.
    glPushMatrix();
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, where);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glPopMatrix();
}

void beginEffects() {
    setUniformInt(uniforms::lighting, 0);
    setUniformInt(uniforms::shouldTexture, 1);
    setUniformInt(uniforms::shouldModulate, 1);
    glDepthMask(GL_FALSE);
}

// The switches the rest of the frame expects.
void endEffects() {
    glDepthMask(GL_TRUE);
    setUniformInt(uniforms::lighting, 1);
    setUniformInt(uniforms::shouldTexture, 1);
    setUniformInt(uniforms::shouldModulate, 0);
}

// Both halves of the shadow pass. After the match the counts are still made
// but nothing is darkened.
void shadowPass(Arena& arena) {
    countShadowVolumes(arena);
    darkenShadowedPixels(!arena.matchOver);
}

}  // namespace

// Stencil shadow volumes counted with depth fail: back faces behind the
// visible scene add one, front faces behind it take one away, so pixels whose
// visible point lies inside a volume end non-zero wherever the camera is.
void countShadowVolumes(Arena& arena) {
    if (!arena.showShadowVolumes) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 100.0f);
    setUniformInt(uniforms::lighting, 0);
    setUniformInt(uniforms::shouldTexture, 0);

    const Vec3 light = arena.lightPosition();
    auto drawVolumes = [&arena, &light]() {
        for (auto& p : arena.players) p->ball->drawShadowVolume(light);  // whatever their lives
        for (auto& powerup : arena.powerups) powerup->drawShadowVolume(light);
    };
    glCullFace(GL_FRONT);
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
    drawVolumes();
    glCullFace(GL_BACK);
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
    drawVolumes();

    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// Pixels whose count is non-zero are halved in brightness (when `darken`)
// and their counts reset to zero.
void darkenShadowedPixels(bool darken) {
    glStencilFunc(GL_NOTEQUAL, 0, 255);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (darken) drawDarkeningRectangle();
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    setUniformInt(uniforms::lighting, 1);
    setUniformInt(uniforms::shouldTexture, 1);
}

void drawDarkeningRectangle() {
    PlainColourPipeline plain;
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, 0, 1);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, 1);
    glVertex2i(1, 1);
    glVertex2i(1, 0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

void Arena::draw(int viewPlayer, bool missileView) {
    setUpLight0(lightPosition());
    skyBox.draw();

    if (matchOver) {
        if (winner >= 0 && winner < static_cast<int>(players.size()))
            players[static_cast<size_t>(winner)]->ball->draw(false);
        shadowPass(*this);
        beginEffects();
        for (auto& effect : effects) effect->draw();
        endEffects();
        return;
    }

    // The surfaces change only with a new level or while the level tilts.
    // A new list is compiled and then called at once. Executed while
    // compiling, the surfaces came out unlike their compiled list (the two
    // paths split the slabs' quads differently, which moves the textures on
    // their sides), so they changed look in every frame of a tilt.
    if (!surfaceList || world->changed) {
        surfaceList.create();
        glNewList(surfaceList.get(), GL_COMPILE);
        world->drawSurfaces();
        glEndList();
        world->changed = false;
    }
    glCallList(surfaceList.get());

    // The camera sits inside the viewer's own ball in the inside view: that
    // ball goes last and translucent.
    Sphere* insideBall = nullptr;
    for (auto& p : players) {
        if (!p->inPlay()) continue;
        const bool own = viewPlayer != -1 && p->index == viewPlayer;
        if (own && p->insideView && !missileView) {
            insideBall = p->ball.get();
            continue;
        }
        p->ball->draw(false);
    }
    if (insideBall != nullptr) insideBall->draw(true);

    for (auto& powerup : powerups) powerup->draw();

    shadowPass(*this);

    beginEffects();
    for (auto& effect : effects) effect->draw();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (auto& trail : missileTrails) trail->draw();
    glDisable(GL_BLEND);
    endEffects();
}
