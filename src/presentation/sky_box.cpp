#include "presentation/sky_box.h"

#include <GL/glew.h>

#include "gfx/gl_handles.h"
#include "gfx/shader.h"
#include "gfx/textures.h"

namespace {

constexpr double half = 1250.0;  // half the cube's width, world units
constexpr float defaultRepeats = 10.0f;  // of the default image along s and t on every face

// Corners c0..c7: top ring (y = +h) then bottom ring (y = -h).
const double corners[8][3] = {
    {-half, half, half},  {half, half, half},  {half, half, -half},  {-half, half, -half},
    {-half, -half, half}, {half, -half, half}, {half, -half, -half}, {-half, -half, -half},
};

// Faces in drawing order: x = -h, z = -h, x = +h, z = +h, floor, ceiling.
const int faces[6][4] = {
    {4, 7, 3, 0}, {3, 7, 6, 2}, {6, 5, 1, 2}, {5, 4, 0, 1}, {4, 5, 6, 7}, {3, 2, 1, 0},
};

void drawFace(int face, const float (&coords)[4][2]) {
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        const double* c = corners[faces[face][k]];
        glTexCoord2f(coords[k][0], coords[k][1]);
        glVertex3d(c[0], c[1], c[2]);
    }
    glEnd();
}

}  // namespace

SkyBox::~SkyBox() = default;  // the list lives for the run, like every GL object

void SkyBox::loadDefault() {
    texture = loadTexture("resources/space2.jpg");
    defaultTexture = texture;
    // Faces a per-face level never sets show this default image at the
    // default repetition instead of an undefined texture.
    for (int k = 0; k < 6; ++k) {
        if (faceTextures[k] == 0) faceTextures[k] = texture;
        if (faceScales[k].position.x == 0.0 && faceScales[k].position.y == 0.0)
            faceScales[k].position = Vec3::raw(repeatS, repeatT, 0.0);
    }
    buildList();
}

void SkyBox::resetFaces() {
    perFace = true;
    for (int k = 0; k < 6; ++k) {
        faceTextures[k] = defaultTexture;
        faceScales[k].position = Vec3::raw(defaultRepeats, defaultRepeats, 0.0);
    }
}

namespace {

// A face image shown at most once along a side is clamped to its edge there:
// repeating would filter the face's far edge with the image's opposite edge,
// a dark seam one pixel wide along the box edges. Images a face repeats tile,
// and keep repeating.
GLint faceWrap(float repetitions) { return repetitions <= 1.0f ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

}  // namespace

void SkyBox::buildList() {
    // The list is kept as a plain int (-1 for none); the owner frees the old one.
    if (displayList != -1) {
        DisplayList old(static_cast<unsigned int>(displayList));
    }
    displayList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(displayList), GL_COMPILE);
    // Applies to whatever texture is bound now; loadTexture makes every texture repeat anyway.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (!perFace) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    for (int k = 0; k < 6; ++k) {
        if (perFace) {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(faceTextures[k]));
            const float s = static_cast<float>(faceScales[k].position.x);
            const float t = static_cast<float>(faceScales[k].position.y);
            const float coords[4][2] = {{0.001f, 0.001f}, {s, 0.001f}, {s, t}, {0.001f, t}};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, faceWrap(s));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, faceWrap(t));
            drawFace(k, coords);
            // Left repeating, as every other user of the image expects.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        } else {
            const float coords[4][2] = {{0.0f, 0.0f}, {repeatS, 0.0f}, {repeatS, repeatT}, {0.0f, repeatT}};
            drawFace(k, coords);
        }
    }
    glEndList();
}

namespace {

GLint uniformValue(GLint program, int32_t location) {
    GLint value = -1;
    if (location != -1) glGetUniformivARB(static_cast<GLhandleARB>(program), location, &value);
    return value;
}

// Whether the bound program, with lighting off, would show exactly the
// texture on unit 0 at the interpolated coordinates: then the fixed-function
// pipeline with GL_REPLACE gives the same pixels at a small part of the
// per-pixel cost (the sky covers every pixel of every view).
bool plainTextureWouldShow(GLint bound) {
    if (bound == 0) return false;
    const GLint program = uniformProgram(bound);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    if (unit != GL_TEXTURE0) return false;
    if (uniformValue(program, uniforms::shouldTexture) != 1) return false;
    if (uniformValue(program, uniforms::shouldModulate) != 0) return false;
    if (uniforms::shouldParticle != -1 && uniformValue(program, uniforms::shouldParticle) != 0) return false;
    if (uniforms::tex0 != -1 && uniformValue(program, uniforms::tex0) != 0) return false;
    if (glIsEnabled(GL_FOG) || glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T)) return false;
    return true;
}

// Draws `list` through fixed-function texturing on unit 0 alone and puts
// back the program, the texture environment and the other unit's switch.
void drawWithFixedFunction(GLuint list, GLint program) {
    glActiveTexture(GL_TEXTURE1);
    const GLboolean unit1 = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    const GLboolean unit0 = glIsEnabled(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_2D);
    GLint envMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glUseProgramObjectARB(0);

    glCallList(list);

    glUseProgramObjectARB(static_cast<GLhandleARB>(program));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    if (!unit0) glDisable(GL_TEXTURE_2D);
    if (unit1) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
}

}  // namespace

void SkyBox::draw() {
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 0);
    glPushMatrix();
    if (displayList != -1) {
        GLint program = 0;
        if (glslAvailable()) glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (plainTextureWouldShow(program)) {
            drawWithFixedFunction(static_cast<GLuint>(displayList), program);
        } else {
            glCallList(static_cast<GLuint>(displayList));
        }
    }
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 1);
}
