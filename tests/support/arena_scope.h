#pragma once
// The one guard of the match's globals in tests: makes `arena` the global
// one (theArena) for the guard's lifetime, sets the step length, and puts
// theArena, frameTime and currentTime back as they were.

#include "arena/arena.h"
#include "gfx/clock.h"

class ArenaScope {
public:
    explicit ArenaScope(Arena& arena) : ArenaScope(arena, frameTime) {}
    ArenaScope(Arena& arena, double stepLength)
        : savedArena_(theArena), savedFrameTime_(frameTime), savedTime_(currentTime) {
        theArena = &arena;
        frameTime = stepLength;
    }
    ~ArenaScope() {
        theArena = savedArena_;
        frameTime = savedFrameTime_;
        currentTime = savedTime_;
    }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

private:
    Arena* savedArena_;
    double savedFrameTime_;
    double savedTime_;
};
