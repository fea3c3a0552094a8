/*
 * Pulls the numeric settings into their limits and gives the words that stand for seat values in
 * text. The settings file parser compares against the same words, so a change here needs one
 * there.
 */
#include "settings/settings.h"

#include <algorithm>

// Flags, names and seats are left alone; 7 players become 4.
void clampSettings(Settings& s) {
    using namespace settings_limits;
    s.windowWidth = std::clamp(s.windowWidth, minWindowWidth, maxWindowWidth);
    s.windowHeight = std::clamp(s.windowHeight, minWindowHeight, maxWindowHeight);
    s.musicVolume = std::clamp(s.musicVolume, minVolume, maxVolume);
    s.effectsVolume = std::clamp(s.effectsVolume, minVolume, maxVolume);
    s.fovOffset = std::clamp(s.fovOffset, minFovOffset, maxFovOffset);
    s.aspectFactor = std::clamp(s.aspectFactor, minAspectFactor, maxAspectFactor);
    s.players = std::clamp(s.players, minPlayers, maxPlayers);
}

const char* seatKindName(SeatKindSetting kind) { return kind == SeatKindSetting::Computer ? "computer" : "human"; }

const char* seatSkillName(SeatSkill skill) {
    switch (skill) {
        case SeatSkill::Easy: return "easy";
        case SeatSkill::Hard: return "hard";
        // Leaves the switch for the shared return below.
        case SeatSkill::Normal: break;
    }
    return "normal";
}
