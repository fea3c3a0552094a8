#pragma once
// The game window and its GL context (one of each for the whole run).

struct SDL_Window;

// The window opened by Game::initVideo; nullptr before.
SDL_Window* gameWindow();

// Sets the window caption (the title bar text).
void setWindowCaption(const char* caption);

// Presents the back buffer.
void swapWindowBuffers();

// Shuts SDL down, releasing the current GL context first: closing the X
// display while a software-rendering context is still current can deadlock
// inside the driver. Safe to call more than once.
void shutdownSdl();
