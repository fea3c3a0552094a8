/*
 * Backs GlOwner's create and reset with the GL and GLU calls for each handle kind.
 */
#include "gfx/gl_handles.h"

#include <GL/glew.h>
#include <GL/glu.h>

unsigned int DisplayListKind::make() { return glGenLists(1); }

void DisplayListKind::destroy(unsigned int name) { glDeleteLists(name, 1); }

GLUquadric* QuadricKind::make(bool textureCoords) {
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    if (textureCoords) gluQuadricTexture(q, GL_TRUE);
    return q;
}

void QuadricKind::destroy(GLUquadric* quadric) { gluDeleteQuadric(quadric); }

unsigned int GlTextureKind::make() {
    // Zero is this kind's empty value, so if glGenTextures fails without writing, the owner stays
    // empty.
    unsigned int name = 0;
    glGenTextures(1, &name);
    return name;
}

void GlTextureKind::destroy(unsigned int name) { glDeleteTextures(1, &name); }
