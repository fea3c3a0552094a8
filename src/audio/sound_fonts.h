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

// The soundfont file the shared synthesizer loads: the first readable entry
// of SDL_SOUNDFONTS when the user set it (entries separated by ';' or ':'),
// else the first readable candidate; "" when there is none.
std::string soundFontFile(const std::vector<std::string>& candidates = defaultSoundFontCandidates());

// chooseSoundFont before a music load; when no soundfont exists this is said
// once per process on standard error, and later failures say nothing.
void prepareSoundFonts(const std::vector<std::string>& candidates = defaultSoundFontCandidates());
