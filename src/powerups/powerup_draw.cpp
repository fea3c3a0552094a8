// Drawing of the powerups' shared parts: the glow, the green bodies and
// the level of detail.
#include "powerups/powerup.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "bodies/sphere.h"
#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/view_volume.h"

int detailIndex(const Vec3& p) {
    const float f = detailFraction(p);
    int i = static_cast<int>(f * 10);
    if (i < 0) i = 0;
    if (i > 9) i = 9;
    return i;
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
