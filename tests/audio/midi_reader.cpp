/*
 * Loads a whole file into memory and walks it with bounds-checked cursors, turning the bytes into
 * tracks, notes and a tempo list. readMidi takes the header and each track's length, then hands
 * readTrack a cursor limited to that track. Reading past the limit yields zeros and clears the
 * cursor's ok flag instead of stopping, so ok has to be tested afterwards. The first problem found
 * ends the read with error set and valid still false. Tempo changes from all tracks go into one
 * list, which secondsAt uses to turn ticks into time.
 */
#include "midi_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace audiotest {

namespace {

struct Cursor {
    const std::vector<uint8_t>& b;
    size_t at;
    size_t end;
    bool ok = true;

    uint8_t byte() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return b[at++];
    }
    uint32_t be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | byte();
        return v;
    }
    // Each byte gives seven bits, and a set high bit means another follows: 0x83 0x60 is 3 * 128 +
    // 96 = 480. A fourth byte that still announces another clears ok.
    uint32_t varLen() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = byte();
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        ok = false;
        return v;
    }
};

bool readTrack(Cursor& c, MidiInfo& info, MidiTrackInfo& t) {
    uint32_t tick = 0;
    uint8_t running = 0;
    std::map<std::pair<int, int>, std::vector<MidiNote>> open;  // (channel, pitch)
    bool ended = false;
    while (c.ok && c.at < c.end && !ended) {
        tick += c.varLen();
        uint8_t status = c.byte();
        if (status < 0x80) {  // running status: this byte is data
            --c.at;
            status = running;
        }
        if (status == 0xFF) {
            const uint8_t type = c.byte();
            const uint32_t len = c.varLen();
            const size_t start = c.at;
            if (type == 0x03) t.name.assign(c.b.begin() + start, c.b.begin() + std::min(start + len, c.end));
            if (type == 0x51 && len == 3) info.tempos.push_back({tick, c.be(3)});
            if (type == 0x2F) {
                t.endTick = tick;
                ended = true;
            }
            // Jumps to the declared end of the event however much of its body was read, which also
            // skips the types not handled above.
            c.at = start + len;
        } else if (status == 0xF0 || status == 0xF7) {
            c.at += c.varLen();
        } else {
            running = status;
            const int kind = status & 0xF0, channel = status & 0x0F;
            const int d1 = c.byte();
            // Program change and channel pressure carry one data byte; taking a second would eat
            // the next event's delta time.
            const int d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : c.byte();
            if (kind == 0xC0) t.programs.push_back(d1);
            if (kind == 0x90 && d2 > 0) {
                open[{channel, d1}].push_back({tick, tick, channel, d1, d2});
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                auto& stack = open[{channel, d1}];
                if (!stack.empty()) {
                    // The oldest open note of this channel and pitch is closed first, so
                    // overlapping repeats pair up in order.
                    MidiNote n = stack.front();
                    stack.erase(stack.begin());
                    n.end = tick;
                    t.notes.push_back(n);
                }
            }
            if (kind == 0x90 || kind == 0x80)
                if (std::find(t.channels.begin(), t.channels.end(), channel) == t.channels.end())
                    t.channels.push_back(channel);
        }
    }
    for (const auto& [key, stack] : open) t.unmatchedNotes += static_cast<int>(stack.size());
    return c.ok && ended;
}

}  // namespace

double MidiInfo::secondsAt(uint32_t tick) const {
    double seconds = 0.0;
    uint32_t from = 0, usPerBeat = 500000;
    for (const auto& [at, us] : tempos) {
        if (at >= tick) break;
        seconds += static_cast<double>(at - from) * usPerBeat / 1e6 / ticksPerBeat;
        from = at;
        usPerBeat = us;
    }
    return seconds + static_cast<double>(tick - from) * usPerBeat / 1e6 / ticksPerBeat;
}

uint32_t MidiInfo::lastTick() const {
    uint32_t last = 0;
    for (const MidiTrackInfo& t : tracks) last = std::max(last, t.endTick);
    return last;
}

MidiInfo readMidi(const std::string& path) {
    MidiInfo info;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Cursor c{b, 0, b.size()};
    // A file that cannot be opened leaves b empty, so the first read gives 0 and ends here as
    // well.
    if (c.be(4) != 0x4D546864 || c.be(4) != 6) {
        info.error = "no MThd header";
        return info;
    }
    info.format = static_cast<int>(c.be(2));
    const uint32_t count = c.be(2);
    info.ticksPerBeat = static_cast<int>(c.be(2));
    for (uint32_t i = 0; i < count; ++i) {
        if (c.be(4) != 0x4D54726B) {
            info.error = "track " + std::to_string(i) + " has no MTrk header";
            return info;
        }
        const uint32_t len = c.be(4);
        Cursor track{b, c.at, std::min(b.size(), c.at + len)};
        MidiTrackInfo t;
        if (!readTrack(track, info, t)) {
            info.error = "track " + std::to_string(i) + " is cut short";
            return info;
        }
        info.tracks.push_back(std::move(t));
        // Steps over the declared length, not to where readTrack stopped, since bytes may follow
        // the end-of-track event.
        c.at += len;
    }
    info.valid = c.ok;
    return info;
}

}  // namespace audiotest
