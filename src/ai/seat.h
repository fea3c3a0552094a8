#pragma once
// Who plays a seat of a match: a person at the keyboard or a pad, or the
// computer at some skill.

#include "ai/skill.h"

enum class SeatKind : int32_t { Human = 0, Computer = 1 };

struct Seat {
    SeatKind kind = SeatKind::Human;
    Skill skill = Skill::Normal;

    bool computer() const { return kind == SeatKind::Computer; }
};
