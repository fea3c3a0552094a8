/*
 * Opens one hidden SDL window with a GL context on first use, puts the GL state back to a known
 * start, and copies pixels of the back buffer out for checking. Each set-up step runs only if the
 * one before it worked; otherwise ok() stays false and error() holds the reason.
 */
#include "support/gl_context.h"

#include <GL/glew.h>
#include <SDL.h>

#include "gfx/screen.h"
#include "gfx/window.h"

GlContext& GlContext::get() {
    static GlContext instance;
    return instance;
}

GlContext::GlContext() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    window_ = createGlWindow("test", screenWidth, screenHeight, SDL_WINDOW_HIDDEN, &context_);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    if (!loadGlExtensions()) {
        error_ = "no GLSL extensions";
        return;
    }
    ok_ = true;
}

void GlContext::resetState() {
    glViewport(0, 0, screenWidth, screenHeight);
    setFixedGlState();
    // glClear obeys the write masks, so these must be open before the clear below.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

Pixels readPixels(int x, int y, int width, int height) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}
