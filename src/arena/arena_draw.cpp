// The Arena's drawing: light, sky, surfaces, balls, powerups, stencil
// shadows and effects, once per view.
#include "arena/arena.h"

void Arena::draw(int, bool) {}
