#pragma once
// Where the MIDI synthesiser finds its General MIDI instruments.
//
// SDL_mixer renders MIDI through FluidSynth, which needs a soundfont. Debian's
// fluid-soundfont-gm puts one at /usr/share/sounds/sf2/FluidR3_GM.sf2.

#include <string>
#include <vector>

// The soundfonts we look for, best first.
const std::vector<std::string>& defaultSoundFontCandidates();

// The first candidate that is a readable file, or "" when there is none.
std::string findSoundFont(const std::vector<std::string>& candidates);

// Points SDL_mixer at a soundfont before any music is loaded, unless the user
// chose one through SDL_SOUNDFONTS (then that choice is left alone). Returns
// false when no soundfont could be found; music stays silent then.
bool chooseSoundFont(const std::vector<std::string>& candidates);

// chooseSoundFont over the default candidates, done once per process; the
// first failure is reported on standard error, later calls say nothing.
void prepareSoundFonts();
