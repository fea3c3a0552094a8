/*
 * Collects timed events per track in any order and turns them into Standard MIDI File bytes. The
 * event methods build a message and pass it to add(), which stores it with its absolute tick and a
 * rank; encode() sorts a copy and writes the gaps between ticks, and writeMidi() wraps each
 * encoded track in a chunk behind the file header.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace audiogen {

namespace {

// Seven bits per byte, high group first, with the top bit set on each byte but the last. Groups
// are gathered low end first and written in reverse: 480 is 3 * 128 + 96 and becomes 0x83 0x60.
void putVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n) out.push_back(buf[--n]);
}

void putBE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint8_t data7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }
uint8_t status(int kind, int channel) { return static_cast<uint8_t>(kind | (channel & 0x0F)); }

}  // namespace

MidiTrack::MidiTrack(const std::string& name) {
    std::vector<uint8_t> b = {0xFF, 0x03};
    putVarLen(b, static_cast<uint32_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    add(0, 0, b);
}

void MidiTrack::add(uint32_t tick, int rank, std::vector<uint8_t> bytes) {
    events_.push_back({tick, rank, static_cast<uint32_t>(events_.size()), std::move(bytes)});
}

void MidiTrack::tempo(uint32_t tick, double beatsPerMinute) {
    const uint32_t usPerBeat = static_cast<uint32_t>(std::lround(60000000.0 / beatsPerMinute));
    std::vector<uint8_t> b = {0xFF, 0x51, 0x03};
    putBE(b, usPerBeat, 3);
    add(tick, 0, b);
}

void MidiTrack::timeSignature(uint32_t tick, int numerator, int denominator) {
    // The denominator is stored as a power of two: 4 gives 2.
    int power = 0;
    while ((1 << power) < denominator) ++power;
    add(tick, 0, {0xFF, 0x58, 0x04, data7(numerator), data7(power), 24, 8});
}

void MidiTrack::programChange(uint32_t tick, int channel, int program) {
    add(tick, 0, {status(0xC0, channel), data7(program)});
}

void MidiTrack::controller(uint32_t tick, int channel, int number, int value) {
    add(tick, 0, {status(0xB0, channel), data7(number), data7(value)});
}

void MidiTrack::note(uint32_t tick, uint32_t length, int channel, int pitch, int velocity) {
    // At one tick a note-off sorts before a note-on, so a zero-length note would never be switched
    // off.
    if (length == 0) return;
    // Velocity 0 in a note-on means note-off, hence the floor of 1.
    add(tick, 2, {status(0x90, channel), data7(pitch), data7(std::max(1, velocity))});
    add(tick + length, 1, {status(0x80, channel), data7(pitch), 64});
}

std::vector<uint8_t> MidiTrack::encode() const {
    std::vector<Event> sorted = events_;
    // The serial settles ties in the order of adding, since std::sort alone may swap equal events.
    std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.serial < b.serial;
    });
    std::vector<uint8_t> out;
    uint32_t now = 0;
    for (const Event& e : sorted) {
        putVarLen(out, e.tick - now);
        now = e.tick;
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    putVarLen(out, endTick_ > now ? endTick_ - now : 0);
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
}

bool writeMidi(const std::string& path, const std::vector<MidiTrack>& tracks) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    putBE(out, 6, 4);
    putBE(out, 1, 2);  // format 1: simultaneous tracks
    putBE(out, static_cast<uint32_t>(tracks.size()), 2);
    putBE(out, ticksPerBeat, 2);
    for (const MidiTrack& t : tracks) {
        const std::vector<uint8_t> body = t.encode();
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBE(out, static_cast<uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered bytes can still fail to reach the disk at fclose, so its result counts too.
    return std::fclose(f) == 0 && written;
}

}  // namespace audiogen
