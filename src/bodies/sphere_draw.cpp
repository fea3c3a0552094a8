// Drawing of the balls: skins, levels of detail, ghosts and shadow volumes.
#include "bodies/sphere.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/view_volume.h"
#include "math/constants.h"
#include "math/mat4.h"

namespace {

constexpr double twoPiF = static_cast<double>(twoPiSingle);


}  // namespace

namespace {

void drawCulling(unsigned int list, GLenum culledFaces) {
    const GLboolean wasCulling = glIsEnabled(GL_CULL_FACE);
    GLint mode = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glEnable(GL_CULL_FACE);
    glCullFace(culledFaces);
    glCallList(list);
    glCullFace(static_cast<GLenum>(mode));
    if (!wasCulling) glDisable(GL_CULL_FACE);
}

}  // namespace

void drawFrontFacesOnly(unsigned int list) { drawCulling(list, GL_BACK); }

void drawBackFacesOnly(unsigned int list) { drawCulling(list, GL_FRONT); }

int Sphere::lodIndex() const {
    const float f = detailFraction(position);
    const int i1 = static_cast<int>(static_cast<double>(f) * 10.0);
    float g = static_cast<float>(radius - baseRadius - 1.0);
    if (g < 0.0f) g = 0.0f;
    const int i2 = static_cast<int>(g);
    return std::clamp(i1 - i2, 0, lodCount - 1);
}

// The skin's part of a ball list: material, texture and the shader's normal
// map set-up before the sphere...
void Sphere::beginSkin() const {
    glMaterialfv(GL_FRONT, GL_AMBIENT, skin.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, skin.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, skin.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, skin.shininess);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(skin.texture));
    if (skin.hasBumpMap) {
        // No tangent attribute: the shader derives the frame on the sphere.
        setUniformInt(uniforms::bumpmap, 1);
        setUniformInt(uniforms::isSphere, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(skin.bumpTexture));
        setUniformInt(uniforms::tex1, 1);
    }
}

// ... and undone after it.
void Sphere::endSkin() const {
    if (skin.hasBumpMap) {
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        setUniformInt(uniforms::bumpmap, 0);
        setUniformInt(uniforms::isSphere, 0);
    }
}

void Sphere::buildDisplayLists() {
    for (int i = 0; i < lodCount; ++i) {
        LodSlot& slot = lods[i];
        const int n = 30 - 3 * i;
        if (!slot.quadric) slot.quadric.create(true);
        glNewList(slot.list.create(), GL_COMPILE);
        beginSkin();
        gluSphere(slot.quadric.get(), baseRadius, n, n);
        endSkin();
        glEndList();
    }
}

// A ball list whose sphere cannot show in this view: only its state is set,
// so everything drawn after it finds the GL as the list would have left it.
void Sphere::callListOrSkinOnly(unsigned int list, double drawnRadius) const {
    if (wholeOutsideView(drawnRadius)) {
        beginSkin();
        endSkin();
    } else {
        glCallList(list);
    }
}

void Sphere::releaseDisplayLists() {
    for (LodSlot& slot : lods) slot.list.reset();
}

void Sphere::draw(bool translucent) {
    if (!lods[0].list) buildDisplayLists();
    glColor3d(1.0, 1.0, 1.0);
    glPushMatrix();
    glTranslatef(static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(position.z));
    if (translucent) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE);
        glBlendColor(0.0f, 0.0f, 0.0f, 0.5f);
    }
    // A translucent ball shows its far side through the near one, and so
    // does one the near plane cuts open: those get every face.
    const bool cull = !translucent && cullHiddenFaces && wholeBeyondNearPlane(radius);
    Vec3 axis(orientation.x, orientation.y, orientation.z);
    const double axisLength = axis.length();
    if (axisLength != 0.0) {
        axis = axis / axisLength;
        // w is limited first: the orientation is never renormalised.
        const double w = std::clamp(orientation.w, -1.0, 1.0);
        const double degrees = 2.0 * std::acos(w) * 360.0 / twoPiF;
        glRotated(degrees, axis.x, axis.y, axis.z);
    }
    if (radius != baseRadius) {
        const float s = static_cast<float>(radius / baseRadius);
        glScalef(s, s, s);
    }
    const unsigned int list = lods[lodIndex()].list.get();
    if (wholeOutsideView(baseRadius)) {  // measured under the scale, in the list's units
        beginSkin();
        endSkin();
    } else if (cull) {
        drawFrontFacesOnly(list);
    } else {
        glCallList(list);
    }
    if (translucent) {
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    glPopMatrix();
}

void Sphere::drawGhost(const Vec3& at, float alpha) {
    glPushMatrix();
    glTranslated(at.x, at.y, at.z);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE);
    glBlendColor(0.0f, 0.0f, 0.0f, alpha);
    if (radius != baseRadius) {
        const float s = static_cast<float>(radius / baseRadius);
        glScalef(s, s, s);
    }
    callListOrSkinOnly(lods[lodIndex()].list.get(), baseRadius);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

int Sphere::shadowSegments() const {
    const float f = detailFraction(position);
    float g = static_cast<float>(radius - baseRadius);
    if (g < 0.0f) g = 0.0f;
    return 30 - static_cast<int>(static_cast<double>(f) * 29.0) + static_cast<int>(static_cast<double>(g) * 2.9);
}

void Sphere::shadowVolumeCaps(const Vec3& light, std::vector<Vertex>& nearCap, std::vector<Vertex>& farCap) const {
    const int n = shadowSegments();
    nearCap.assign(static_cast<size_t>(n) + 1, Vertex());
    farCap.assign(static_cast<size_t>(n) + 1, Vertex());

    // A horizontal circle slightly wider than the ball, about the origin.
    const double rim = static_cast<double>(1.025f) * radius;
    for (int k = 1; k <= n; ++k) {
        const double a = static_cast<double>(k - 1) * twoPiF / n;
        nearCap[k].position = Vec3::raw(rim * std::cos(a), 0.0, -rim * std::sin(a));
    }

    // Tilt the circle's plane to face the light, then move it to the ball.
    Mat4 m;
    const Vec3& b = position;
    if (!(light.x == b.x && light.z == b.z)) {
        const Vec3 h(light.x - b.x, 0.0, light.z - b.z);
        const Vec3 w = normalized(Mat4::rotation(unitY, 90.0).transformPoint(h));
        const Vec3 d = normalized(light - b);
        const double alpha = std::acos(std::clamp(d.y, -1.0, 1.0)) * static_cast<double>(radiansToDegreesSingle);
        m = m * Mat4::rotation(w, alpha);
    }
    m = m * Mat4::translation(b.x, b.y, b.z);
    for (Vertex& v : nearCap) m.transformVertex(v);

    // The far cap lies 200 units further from the light.
    for (size_t k = 0; k < nearCap.size(); ++k) {
        const Vec3& p = nearCap[k].position;
        farCap[k].position = addRaw(p, normalized(p - light) * 200.0);
    }
}

void Sphere::drawShadowVolume(const Vec3& light) {
    std::vector<Vertex>& p = shadowNear;
    std::vector<Vertex>& q = shadowFar;
    shadowVolumeCaps(light, p, q);
    const int n = static_cast<int>(p.size()) - 1;

    glPushMatrix();
    glColor3d(1.0, 0.0, 0.0);
    glBegin(GL_TRIANGLE_FAN);
    for (int k = 0; k <= n; ++k) glVertex(p[k].position);
    glVertex(p[1].position);
    glEnd();
    // Far cap with the winding reversed, so both caps face outwards.
    glBegin(GL_TRIANGLE_FAN);
    glVertex(q[0].position);
    for (int k = n; k >= 1; --k) glVertex(q[k].position);
    glVertex(q[n].position);
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int k = 1; k <= n; ++k) {
        glVertex(p[k].position);
        glVertex(q[k].position);
    }
    glVertex(p[1].position);
    glVertex(q[1].position);
    glEnd();
    glPopMatrix();
}
