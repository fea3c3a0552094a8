#pragma once
// The game window and its GL context (one of each for the whole run), and the
// one GL set-up that the game, the tests and the benchmarks share.

#include <cstdint>

struct SDL_Window;

// A window with a GL 2.1 compatibility context made current: double
// buffered, 8-bit colour channels and stencil, 24-bit depth. `flags` are
// added to SDL_WINDOW_OPENGL (hidden, full screen...). Null window (and
// SDL_GetError() set) when either the window or the context fails; the
// context is returned through `context`.
SDL_Window* createGlWindow(const char* title, int width, int height, uint32_t flags, void** context);

// The fixed GL state the game draws with: smooth shading, black clear
// colour, depth test (less or equal), nicest perspective correction,
// texturing and lighting with a local viewer.
void setFixedGlState();

// Loads the GL extension entry points; false when the GLSL extensions are
// missing (the game then draws without its shader program).
bool loadGlExtensions();

// The game's window: opened once by openGameWindow, nullptr before.
SDL_Window* gameWindow();
// Opens the game's window at the screen size (no-op once open); false when
// it could not be made.
bool openGameWindow(bool fullscreen);

// Sets the window caption (the title bar text).
void setWindowCaption(const char* caption);

// Presents the back buffer.
void swapWindowBuffers();

// Shuts SDL down, releasing the current GL context first: closing the X
// display while a software-rendering context is still current can deadlock
// inside the driver. Safe to call more than once.
void shutdownSdl();
