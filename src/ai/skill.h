#pragma once
// How well a computer player plays, and the numbers that make the difference
// between the three levels of skill.

#include <cstdint>

enum class Skill : int32_t { Easy = 0, Normal = 1, Hard = 2 };

inline constexpr int skillCount = 3;

// "Easy", "Normal", "Hard".
const char* skillName(Skill s);
// Easy -> Normal -> Hard -> Easy (a menu button cycles through them).
Skill nextSkill(Skill s);

struct SkillTuning {
    double reactionTime;  // seconds between re-plans (target, goal, dodge, fire)
    double reflexTime;    // seconds between safety checks of the chosen heading
    double aimError;      // radians; the heading error is drawn from +-aimError
    double edgeMargin;    // units beyond the predicted centre that must still be ground
    double commitTime;    // seconds it counts on keeping a push before it could brake
    double powerupUse;    // 0..1: how often it goes for, fires and steers powerups
    double pushStrength;  // fraction of a full push it gives
    bool leadsTarget;     // aims where the target will be, not where it is
    bool edgeCharge;      // lines up so that the hit drives the target towards its nearest edge
};

const SkillTuning& tuningFor(Skill s);
