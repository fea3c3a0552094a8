#pragma once
// Key events as SDL delivers them: a keycode (the symbol the layout prints on
// the key) with the scancode (its place). Tests that name keys by symbol get
// the place the key has on a US QWERTY keyboard.

#include <SDL.h>

inline SDL_Scancode qwertyScancode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - SDLK_1));
    switch (key) {
        case SDLK_0: return SDL_SCANCODE_0;
        case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case SDLK_RETURN: return SDL_SCANCODE_RETURN;
        case SDLK_SPACE: return SDL_SCANCODE_SPACE;
        default: break;
    }
    // Keys without a character carry their scancode in the keycode.
    if (key & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
    return SDL_SCANCODE_UNKNOWN;
}

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode place) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = place;
    return e;
}

// A key of a US QWERTY keyboard, named by its symbol.
inline SDL_Event qwertyKeyEvent(Uint32 type, SDL_Keycode key) { return keyEvent(type, key, qwertyScancode(key)); }
