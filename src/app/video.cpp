// Window, GL context, joysticks and the fixed GL state.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/game.h"
#include "gfx/textures.h"
#include "gfx/window.h"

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

    openGameWindow(fullscreen);

    openJoysticks();

    loadTextureTable();

    setFixedGlState();

    if (!loadGlExtensions()) {
        std::printf("Failure loading extensions for GLSL\n");
    }

    sound.init();
}

void Game::setVideoMode() {
    if (SDL_Window* window = gameWindow()) SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
}

void Game::openJoysticks() {
    pads.open();
    syncJoysticks();
}

void Game::syncJoysticks() {
    joysticks.resize(static_cast<size_t>(maxPadSeats));
    for (int seat = 0; seat < maxPadSeats; ++seat) joysticks[seat] = pads.seatState(seat);
    numJoysticks = maxPadSeats;
}
