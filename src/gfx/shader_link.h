#pragma once
// Shared by the named program and its variants (needs GL/glew.h first):
// binds the game's vertex attributes to their fixed locations, attaches both
// shaders and links.

#include "gfx/shader.h"

inline void linkWithGameAttributes(GLhandleARB program, GLhandleARB vertexShader, GLhandleARB fragmentShader) {
    glBindAttribLocationARB(program, attribVertexTangent, "vertexTangent");
    glBindAttribLocationARB(program, attribVertexVelocity, "vertexVelocity");
    glBindAttribLocationARB(program, attribVertexStartTime, "vertexStartTime");
    glAttachObjectARB(program, vertexShader);
    glAttachObjectARB(program, fragmentShader);
    glLinkProgramARB(program);
}
