// Window, GL context, joysticks and the fixed GL state.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/game.h"
#include "gfx/textures.h"
#include "gfx/window.h"

namespace {
const char* const windowIcon = "resources/rondavex-icon.png";
}  // namespace

void Game::initVideo() {
    std::atexit(shutdownSdl);
    nameWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Unable to initialize: %s\n", SDL_GetError());
        // A failed start is a failure: status 1, not 0.
        std::exit(1);
    }
    // Audio is started on its own: a machine without a working sound device
    // still plays (the sound manager reports the device and runs silent).
    SDL_InitSubSystem(SDL_INIT_AUDIO);

    if (openGameWindow(fullscreen)) {
        // The size the player left the window at (the windowed size, even
        // when the game starts full screen).
        setGameWindowSize(settings.windowWidth, settings.windowHeight);
        setWindowCaption(menuCaption);
        if (!setGameWindowIcon(windowIcon)) std::fprintf(stderr, "Warning: Unable to load the window icon \"%s\"\n", windowIcon);
    }

    openJoysticks();

    loadTextureTable();

    setFixedGlState();

    if (!loadGlExtensions()) {
        std::printf("Failure loading extensions for GLSL\n");
    }

    sound.init();
}

// Full screen is the desktop's full-screen mode: the monitor keeps its mode
// and the game draws its screen into the centred box of the new drawable.
void Game::setVideoMode() { setGameFullscreen(fullscreen); }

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
