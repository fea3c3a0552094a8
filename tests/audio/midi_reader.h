#pragma once
// Reads a standard MIDI file far enough to check its structure and timing.

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

struct MidiNote {
    uint32_t start, end;  // ticks
    int channel, pitch, velocity;
};

struct MidiTrackInfo {
    std::string name;
    std::vector<int> programs;  // program changes, in order
    std::vector<int> channels;  // channels its notes use
    std::vector<MidiNote> notes;
    uint32_t endTick = 0;       // the end-of-track event
    int unmatchedNotes = 0;     // note-ons never switched off
};

struct MidiInfo {
    bool valid = false;
    std::string error;
    int format = -1;
    int ticksPerBeat = 0;
    std::vector<MidiTrackInfo> tracks;
    std::vector<std::pair<uint32_t, uint32_t>> tempos;  // (tick, microseconds per beat)

    double secondsAt(uint32_t tick) const;
    uint32_t lastTick() const;  // latest end-of-track
};

MidiInfo readMidi(const std::string& path);

}  // namespace audiotest
