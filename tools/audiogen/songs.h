#pragma once
// The three tunes of the game, written as General MIDI arrangements.

#include <vector>

#include "midi_file.h"

namespace audiogen {

// Relaxed menu and match theme in F major, 92 BPM, 32 bars that loop.
std::vector<MidiTrack> menuTheme();
// Faster, tenser duel theme in D minor, 140 BPM, 32 bars that loop.
std::vector<MidiTrack> duelTheme();
// Short brass fanfare in C major.
std::vector<MidiTrack> victoryFanfare();

}  // namespace audiogen
