#pragma once
// A pass-through GLSL program standing in for the game's, so drawing code's
// uniform calls have a program to talk to; it shows the vertex colour untextured.

#include <GL/glew.h>
#include <GL/glu.h>

inline GLhandleARB powerupsPlainProgram() {
    static GLhandleARB program = 0;
    if (program != 0) return program;
    const char* vs = "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }";
    const char* fs = "void main() { gl_FragColor = gl_Color; }";
    GLhandleARB v = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    GLhandleARB f = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    glShaderSourceARB(v, 1, &vs, nullptr);
    glShaderSourceARB(f, 1, &fs, nullptr);
    glCompileShaderARB(v);
    glCompileShaderARB(f);
    program = glCreateProgramObjectARB();
    glAttachObjectARB(program, v);
    glAttachObjectARB(program, f);
    glLinkProgramARB(program);
    return program;
}

// The plain program bound, unlit and untextured, under a 60-degree perspective
// with an identity model-view: the view the powerup and effect drawing tests share.
inline void usePlainPerspectiveView() {
    glUseProgramObjectARB(powerupsPlainProgram());
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1024.0 / 768.0, 0.5, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
