#include "gfx/gl_handles.h"

#include <GL/glew.h>
#include <GL/glu.h>

unsigned int DisplayList::create() {
    reset();
    name_ = glGenLists(1);
    return name_;
}

void DisplayList::reset() {
    if (name_ != 0) glDeleteLists(name_, 1);
    name_ = 0;
}

GLUquadric* Quadric::create(bool textureCoords) {
    reset();
    q_ = gluNewQuadric();
    gluQuadricNormals(q_, GLU_SMOOTH);
    if (textureCoords) gluQuadricTexture(q_, GL_TRUE);
    return q_;
}

void Quadric::reset() {
    if (q_ != nullptr) gluDeleteQuadric(q_);
    q_ = nullptr;
}

unsigned int GlTexture::create() {
    reset();
    glGenTextures(1, &name_);
    return name_;
}

void GlTexture::reset() {
    if (name_ != 0) glDeleteTextures(1, &name_);
    name_ = 0;
}
