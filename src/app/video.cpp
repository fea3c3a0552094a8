// Window, GL context, joysticks and the fixed GL state.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/game.h"
#include "app/textures.h"
#include "app/window.h"

namespace {
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;
}  // namespace

SDL_Window* gameWindow() { return window; }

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

void Game::initVideo() {
    std::atexit(shutdownSdl);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Unable to initialize: %s\n", SDL_GetError());
        // A failed start is a failure: status 1, not 0.
        std::exit(1);
    }
    // Audio is started on its own: a machine without a working sound device
    // still plays (the sound manager reports the device and runs silent).
    SDL_InitSubSystem(SDL_INIT_AUDIO);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // The window and its context are made once; a later mode change only
    // switches full screen, so every GL object survives it.
    if (!window) {
        window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowWidth, windowHeight,
                                  SDL_WINDOW_OPENGL | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0));
        if (window) context = SDL_GL_CreateContext(window);
    }
    if (window && context) SDL_GL_MakeCurrent(window, context);

    openJoysticks();

    loadTextureTable();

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

    glewExperimental = GL_TRUE;
    glewInit();
    if (!GLEW_ARB_vertex_shader || !GLEW_ARB_fragment_shader) {
        std::printf("Failure loading extensions for GLSL\n");
    }

    sound.init();
}

void Game::setVideoMode() {
    if (window) SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
}

void Game::openJoysticks() {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const int count = SDL_NumJoysticks();
    numJoysticks = count > 0 ? count : 0;
    joysticks.assign(static_cast<size_t>(numJoysticks), JoystickState{});
    joystickHandles.assign(static_cast<size_t>(numJoysticks), nullptr);
    joystickIds.assign(static_cast<size_t>(numJoysticks), -1);
    for (int i = 0; i < numJoysticks; ++i) {
        SDL_Joystick* handle = SDL_JoystickOpen(i);
        joystickHandles[i] = handle;
        const int buttons = handle ? SDL_JoystickNumButtons(handle) : 0;
        joysticks[i].buttonCount = static_cast<int16_t>(buttons > 0 ? buttons : 0);
        joysticks[i].buttons.assign(static_cast<size_t>(joysticks[i].buttonCount), 0);
        if (handle) joystickIds[i] = SDL_JoystickInstanceID(handle);
    }
}

int Game::joystickIndexOf(int32_t instanceId) const {
    for (size_t i = 0; i < joystickIds.size(); ++i) {
        if (joystickIds[i] == instanceId && instanceId >= 0) return static_cast<int>(i);
    }
    return -1;
}
