#include "arena/arena.h"

Arena* theArena = nullptr;
