#pragma once
// The one owner of SDL surfaces: a unique_ptr that frees with SDL_FreeSurface.
// No other code frees a surface.

#include <memory>

struct SDL_Surface;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
