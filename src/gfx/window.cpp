#include "gfx/window.h"

#include <GL/glew.h>
#include <SDL.h>

#include "gfx/screen.h"

namespace {
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
}  // namespace

SDL_Window* createGlWindow(const char* title, int width, int height, uint32_t flags, void** contextOut) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | flags);
    if (!w) return nullptr;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        SDL_DestroyWindow(w);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, c);
    if (contextOut) *contextOut = c;
    return w;
}

void setFixedGlState() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glEnable(GL_LIGHTING);
}

bool loadGlExtensions() {
    glewExperimental = GL_TRUE;
    glewInit();
    return GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader;
}

SDL_Window* gameWindow() { return window; }

bool openGameWindow(bool fullscreen) {
    // The window and its context are made once; a later mode change only
    // switches full screen, so every GL object survives it.
    if (!window) {
        void* made = nullptr;
        window = createGlWindow("", screenWidth, screenHeight, fullscreen ? SDL_WINDOW_FULLSCREEN : 0, &made);
        context = static_cast<SDL_GLContext>(made);
    }
    if (window && context) SDL_GL_MakeCurrent(window, context);
    return window != nullptr;
}

void setWindowCaption(const char* caption) {
    if (window) SDL_SetWindowTitle(window, caption);
}

void swapWindowBuffers() {
    if (window) SDL_GL_SwapWindow(window);
}

void shutdownSdl() {
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        SDL_GL_DeleteContext(current);
        if (current == context) context = nullptr;
    }
    SDL_Quit();
}
