#pragma once
// The game window and its GL context (one of each for the whole run).

struct SDL_Window;

// The window opened by Game::initVideo; nullptr before.
SDL_Window* gameWindow();

// Sets the window caption (the title bar text).
void setWindowCaption(const char* caption);

// Presents the back buffer.
void swapWindowBuffers();
