/*
 * Finds a soundfont for both ways of playing music: chooseSoundFont points SDL_mixer at one, while
 * soundFontFile returns a path for the shared synthesizer to load itself. In both, a non-empty
 * SDL_SOUNDFONTS takes the place of the candidate list.
 */
#include "audio/sound_fonts.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

const std::vector<std::string>& defaultSoundFontCandidates() {
    static const std::vector<std::string> candidates = {
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
    };
    return candidates;
}

std::string findSoundFont(const std::vector<std::string>& candidates) {
    for (const std::string& path : candidates) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return "";
}

bool chooseSoundFont(const std::vector<std::string>& candidates) {
    const char* userChoice = std::getenv("SDL_SOUNDFONTS");
    // The user's entries are not opened here, so true means a choice was made, not that a file was
    // found.
    if (userChoice && *userChoice) return true;
    const std::string path = findSoundFont(candidates);
    if (path.empty()) return false;
    Mix_SetSoundFonts(path.c_str());
    return true;
}

std::string soundFontFile(const std::vector<std::string>& candidates) {
    const char* userChoice = std::getenv("SDL_SOUNDFONTS");
    if (userChoice && *userChoice) {
        std::vector<std::string> entries(1);
        for (const char* c = userChoice; *c; ++c) {
            // Either separator starts a new entry: "/a.sf2:/b.sf2" becomes two paths, tried in
            // that order.
            if (*c == ';' || *c == ':') entries.emplace_back();
            else entries.back() += *c;
        }
        return findSoundFont(entries);
    }
    return findSoundFont(candidates);
}

void prepareSoundFonts(const std::vector<std::string>& candidates) {
    static bool reported = false;
    // The choice runs on each call, even after the message was printed, so a soundfont installed
    // later is still picked up.
    if (chooseSoundFont(candidates) || reported) return;
    reported = true;
    std::fputs("Music is off: no General MIDI soundfont found "
               "(install fluid-soundfont-gm or set SDL_SOUNDFONTS)\n",
               stderr);
}
