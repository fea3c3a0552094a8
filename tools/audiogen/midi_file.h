#pragma once
// Standard MIDI file (format 1) writer.

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

constexpr int ticksPerBeat = 480;
constexpr int drumChannel = 9;  // General MIDI channel 10, zero-based

class MidiTrack {
public:
    explicit MidiTrack(const std::string& name);

    void tempo(uint32_t tick, double beatsPerMinute);
    void timeSignature(uint32_t tick, int numerator, int denominator);
    void programChange(uint32_t tick, int channel, int program);
    void controller(uint32_t tick, int channel, int number, int value);
    // A note of `length` ticks; pitch and velocity are clamped to 0..127.
    void note(uint32_t tick, uint32_t length, int channel, int pitch, int velocity);
    // The end-of-track event sits at `tick` (no earlier than the last event).
    void end(uint32_t tick) { endTick_ = tick; }

    // The track chunk body: delta-timed events ending with end-of-track.
    std::vector<uint8_t> encode() const;

private:
    struct Event {
        uint32_t tick;
        int rank;  // at one tick: meta and controls, then note-offs, then note-ons
        uint32_t serial;
        std::vector<uint8_t> bytes;
    };
    void add(uint32_t tick, int rank, std::vector<uint8_t> bytes);

    std::vector<Event> events_;
    uint32_t endTick_ = 0;
};

// Writes a format-1 file with one track per entry; false on a write error.
bool writeMidi(const std::string& path, const std::vector<MidiTrack>& tracks);

}  // namespace audiogen
