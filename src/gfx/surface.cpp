/*
 * Gives a surface back to SDL when its SurfacePtr lets go.
 */
#include "gfx/surface.h"

#include <SDL.h>

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
