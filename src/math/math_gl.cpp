// The few math operations that talk to OpenGL.
#include <GL/glew.h>

#include "math/mat4.h"
#include "math/vec3.h"

void glVertex(const Vec3& v) {
    const double d[3] = {v.x, v.y, v.z};
    glVertex3dv(d);
}

void glNormal(const Vec3& v) {
    const double d[3] = {v.x, v.y, v.z};
    glNormal3dv(d);
}

void Mat4::glLoad() const { glLoadMatrixd(m); }
