/*
 * Composes three pieces as lists of MIDI tracks from short text tables. Chord names and melody
 * bars are parsed into pitches and beats, beats become ticks, and the builders write the results
 * as notes. Each builder puts a conductor track with tempo and metre first, adds one track per
 * instrument on its own channel, and ends by giving all tracks the same end tick. The two themes
 * run for 32 bars in four sections of eight, with one chord per bar; the fanfare places its
 * accompaniment by beats from the start. Bars and beats count from zero throughout.
 */
#include "songs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace audiogen {

namespace {

// ---- notation ---------------------------------------------------------------

// General MIDI programs (zero-based) and drum keys used below.
enum Program {
    ElectricPiano = 4, Vibraphone = 11, FingerBass = 33, SynthBass = 38,
    Strings = 48, Timpani = 47, Trumpet = 56, Tuba = 58, FrenchHorn = 60,
    BrassSection = 61, Flute = 73, SquareLead = 80, SawLead = 81, WarmPad = 89,
};
// On the drum channel the note number picks an instrument, not a pitch.
enum Drum {
    Kick = 36, SideStick = 37, Snare = 38, ClosedHat = 42, LowTom = 45,
    OpenHat = 46, MidTom = 47, Crash = 49, HighTom = 50, Ride = 51,
};

// conductor() writes its 4/4 signature separately, so the two have to agree.
constexpr int beatsPerBar = 4;

// Bar 2, beat 1.5 is (2 * 4 + 1.5) * 480 = tick 4560. Rounding keeps a fraction such as a third of
// a beat on its tick, 160, even if the product comes out a hair short.
uint32_t tickAt(int bar, double beat) {
    return static_cast<uint32_t>(std::lround((bar * beatsPerBar + beat) * ticksPerBeat));
}
// Serves for lengths and, in the fanfare, for positions counted from the start of the piece.
uint32_t ticksOf(double beats) { return static_cast<uint32_t>(std::lround(beats * ticksPerBeat)); }

// Reads a letter and an optional accidental at s[i] and leaves i just past them, where the callers
// find the chord quality or the octave number. The letter must be A to G, as it indexes the table
// directly.
int pitchClass(const std::string& s, size_t& i) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pc = base[std::toupper(s[i]) - 'A'];
    ++i;
    if (i < s.size() && s[i] == 'b') { --pc; ++i; }
    else if (i < s.size() && s[i] == '#') { ++pc; ++i; }
    // Keeps flats of C in range: Cb is 0 - 1 = -1 and becomes 11.
    return (pc + 12) % 12;
}

struct Chord {
    int root = 0;  // pitch class, C = 0
    // Semitones above the root.
    std::vector<int> intervals;
};

// "Fmaj7", "Dm7", "C7", "Gm", "Eb", "C7sus4", "A7".
Chord chord(const std::string& name) {
    size_t i = 0;
    Chord c;
    c.root = pitchClass(name, i);
    const std::string q = name.substr(i);
    // What follows the root must match exactly. An empty suffix, as in "Eb", falls through to the
    // major triad, and so does one that is not listed.
    if (q == "maj7") c.intervals = {0, 4, 7, 11};
    else if (q == "m7") c.intervals = {0, 3, 7, 10};
    else if (q == "7") c.intervals = {0, 4, 7, 10};
    else if (q == "m") c.intervals = {0, 3, 7};
    else if (q == "7sus4") c.intervals = {0, 5, 7, 10};
    else c.intervals = {0, 4, 7};
    return c;
}

std::vector<Chord> chords(const std::string& names) {
    std::istringstream in(names);
    std::vector<Chord> out;
    for (std::string n; in >> n;) out.push_back(chord(n));
    return out;
}

// The chord's tones, each placed in the octave from `low` up (close voicing).
std::vector<int> voicing(const Chord& c, int low) {
    // C7 from 53 has pitch classes 0, 4, 7 and 10, which land on 60, 64, 55 and 58 and sort to 55,
    // 58, 60, 64. The result stays within low..low + 11, so neighbouring chords move by small
    // steps instead of jumping with their roots.
    std::vector<int> notes;
    for (int iv : c.intervals) {
        const int pc = (c.root + iv) % 12;
        // In C++ the remainder of a negative number is negative or zero, so 12 is added and the
        // remainder taken again: (0 - 53) % 12 is -5, which becomes 7.
        notes.push_back(low + ((pc - low) % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The root in the octave from `low` up.
int rootFrom(const Chord& c, int low) { return low + ((c.root - low) % 12 + 12) % 12; }

struct Tone {
    double beat;    // from the start of the bar
    double length;  // beats
    int pitch;      // -1 for a rest
};

double beats(const std::string& s) {
    // Triplets are written as fractions: "1/3" is a third of a beat, or 160 ticks.
    const size_t slash = s.find('/');
    if (slash == std::string::npos) return std::atof(s.c_str());
    return std::atof(s.substr(0, slash).c_str()) / std::atof(s.substr(slash + 1).c_str());
}

// One bar of melody: "r:1 A4:.5 C5:.5 E5:1.5 D5:.5" (C4 = 60, lengths in beats).
std::vector<Tone> bar(const std::string& text) {
    std::istringstream in(text);
    std::vector<Tone> out;
    // Tones have no written position; each starts where the lengths before it, rests included, add
    // up to.
    double at = 0.0;
    for (std::string tok; in >> tok;) {
        const size_t colon = tok.find(':');
        const std::string name = tok.substr(0, colon);
        const double len = beats(tok.substr(colon + 1));
        int pitch = -1;
        if (name != "r") {
            size_t i = 0;
            const int pc = pitchClass(name, i);
            // pitchClass has moved i to the octave digit. C5 gives 12 * (5 + 1) + 0 = 72, and Bb4
            // gives 12 * (4 + 1) + 10 = 70.
            pitch = 12 * (std::atoi(name.c_str() + i) + 1) + pc;
        }
        out.push_back({at, len, pitch});
        at += len;
    }
    return out;
}

// Plays melody bars from `firstBar`; notes are cut slightly short (legato
// factor) so repeated pitches articulate.
void playMelody(MidiTrack& t, int channel, int firstBar, const std::vector<std::string>& bars,
                int velocity, int transpose = 0, double legato = 0.92) {
    // Each string gets its start from its index, so a bar whose lengths do not add up to four
    // beats does not shift the bars after it.
    for (size_t b = 0; b < bars.size(); ++b) {
        for (const Tone& tone : bar(bars[b])) {
            // A rest has done its work in bar(), where it moved the later tones along.
            if (tone.pitch < 0) continue;
            // Accent the strong beats a little.
            const bool strong = std::fmod(tone.beat, 2.0) == 0.0;
            // Beats 0 and 2 get 8 more velocity. With the default legato a half-beat tone sounds
            // for 221 of its 240 ticks. Only the length is scaled, so the rhythm stays exact.
            t.note(tickAt(firstBar + static_cast<int>(b), tone.beat), ticksOf(tone.length * legato),
                   channel, tone.pitch + transpose, velocity + (strong ? 8 : 0));
        }
    }
}

// The controllers are the standard ones for volume (7), pan (10, where 64 is the centre) and
// reverb send (91). All of this sits at tick 0 with the lowest rank, so it takes effect before a
// note on that same tick.
MidiTrack instrument(const std::string& name, int channel, int program, int volume, int pan,
                     int reverb) {
    MidiTrack t(name);
    t.programChange(0, channel, program);
    t.controller(0, channel, 7, volume);
    t.controller(0, channel, 10, pan);
    t.controller(0, channel, 91, reverb);
    return t;
}

// Format 1 keeps the tempo map in the first track, so the builders push this one before the
// instruments. It holds no notes.
MidiTrack conductor(const std::string& title, double bpm) {
    MidiTrack t(title);
    t.tempo(0, bpm);
    t.timeSignature(0, 4, 4);
    return t;
}

// Small fixed velocity variation so repeated drum hits do not sound mechanical.
int humanise(int bar, int step) { return ((bar * 7 + step * 3) % 5) * 2 - 4; }

// ---- menu theme -------------------------------------------------------------

const std::vector<std::string> menuA = {
    "r:1 A4:.5 C5:.5 E5:1.5 D5:.5", "C5:1 A4:.5 G4:.5 A4:2",
    "r:1 D5:.5 F5:.5 A5:1.5 G5:.5", "E5:1.5 G5:.5 E5:2",
    "r:1 A4:.5 C5:.5 E5:1 F5:.5 E5:.5", "D5:1.5 C5:.5 A4:2",
    "Bb4:.5 D5:.5 F5:1 E5:.5 D5:.5 C5:1", "Bb4:1 A4:.5 G4:.5 C5:2",
};
// Starts like menuA, but bars 1 and 3 end differently, and the second half is new and closes on F.
const std::vector<std::string> menuA2 = {
    "r:1 A4:.5 C5:.5 E5:1.5 D5:.5", "C5:1 A4:.5 G4:.5 A4:1 C5:1",
    "r:1 D5:.5 F5:.5 A5:1.5 G5:.5", "E5:1.5 G5:.5 C6:1 Bb5:1",
    "A5:1 r:.5 C5:.5 F5:.5 A5:1 G5:.5", "F5:1 E5:.5 D5:.5 F5:2",
    "D5:.5 F5:.5 G5:1 F5:.5 D5:.5 Bb4:1", "C5:1 D5:.5 E5:.5 F5:2",
};
// Bars 2 and 3 repeat the shape of bars 0 and 1 one scale step lower. The last bar runs down to
// C5, back towards the opening of the verse.
const std::vector<std::string> menuB = {
    "D5:.5 F5:.5 A5:3", "G5:.5 A5:.5 G5:1 E5:2",
    "C5:.5 E5:.5 G5:3", "F5:.5 G5:.5 F5:1 D5:2",
    "Bb4:.5 D5:.5 F5:1.5 G5:.5 A5:1", "G5:1 E5:1 C5:1 E5:1",
    "F5:1.5 D5:.5 F5:1 A5:1", "G5:2 F5:.5 E5:.5 D5:.5 C5:.5",
};

// Bass: root, fifth, root, then a chromatic step into the next bar's root.
void walkingBass(MidiTrack& t, int channel, const std::vector<Chord>& prog, int low, bool busy) {
    // Each length stops short of the next start (for instance 1.5 + 0.45 is 1.95, before beat 2),
    // so the line never sounds two notes at once.
    const int n = static_cast<int>(prog.size());
    for (int b = 0; b < n; ++b) {
        const int root = rootFrom(prog[b], low);
        const int next = rootFrom(prog[(b + 1) % n], low);  // bar 1 follows the last: the loop
        // The step normally comes from a semitone below: F (41) to A (45) passes through 44. From
        // A (45) to Bb (46) that note would be the root again, so the step comes from above, 47.
        const int approach = next - 1 != root ? next - 1 : next + 1;
        t.note(tickAt(b, 0), ticksOf(1.25), channel, root, 98 + humanise(b, 0));
        t.note(tickAt(b, 1.5), ticksOf(0.45), channel, root + 7, 78 + humanise(b, 1));
        // With `busy` this note is shortened to make room for the octave on beat 3.
        t.note(tickAt(b, 2), ticksOf(busy ? 0.9 : 1.4), channel, root, 88 + humanise(b, 2));
        if (busy) t.note(tickAt(b, 3), ticksOf(0.45), channel, root + 12, 72);
        t.note(tickAt(b, 3.5), ticksOf(0.45), channel, approach, 76 + humanise(b, 3));
    }
}

void menuDrums(MidiTrack& t, int bars) {
    const int ch = drumChannel;
    for (int b = 0; b < bars; ++b) {
        // With 32 bars this runs from 0 to 3; section 2, bars 16 to 23, is the bridge.
        const int section = b / 8;         // A, A', B, A''
        const bool bridge = section == 2;
        const bool bigFill = b % 8 == 7;   // leads into the next section (or the loop)
        const bool smallFill = b % 8 == 3;
        if (b % 8 == 0) t.note(tickAt(b, 0), ticksOf(1), ch, Crash, 100);
        for (int step = 0; step < 8; ++step) {
            const double beat = step * 0.5;
            // The second half of the bar belongs to the fill, so the cymbal pattern stops at beat
            // 2.
            if (bigFill && beat >= 2.0) break;
            if (step == 0 && b % 8 == 0) continue;  // the crash has the downbeat
            // Even steps fall on the beat and are louder than the off-beats between them. humanise
            // shifts either by -4 to 4.
            const int vel = (step % 2 == 0 ? 72 : 50) + humanise(b, step);
            t.note(tickAt(b, beat), ticksOf(0.25), ch, bridge ? Ride : ClosedHat, vel);
        }
        t.note(tickAt(b, 0), ticksOf(0.25), ch, Kick, 100 + humanise(b, 0));
        t.note(tickAt(b, 2.5), ticksOf(0.25), ch, Kick, 84 + humanise(b, 5));
        // An extra soft kick in the odd bars makes the groove a two-bar pattern.
        if (b % 2 == 1 && !bigFill) t.note(tickAt(b, 1.75), ticksOf(0.25), ch, Kick, 62);
        // The backbeat on beats 1 and 3 is a light side stick in the verses and a full snare in
        // the bridge. In a big fill its second stroke is left out, since the fill plays there.
        const int back = bridge ? Snare : SideStick;
        t.note(tickAt(b, 1), ticksOf(0.25), ch, back, 88 + humanise(b, 2));
        if (!bigFill) t.note(tickAt(b, 3), ticksOf(0.25), ch, back, 90 + humanise(b, 6));
        if (smallFill) {
            // Two soft strokes after the backbeat lead into the next bar.
            t.note(tickAt(b, 3.5), ticksOf(0.25), ch, Snare, 48);
            t.note(tickAt(b, 3.75), ticksOf(0.25), ch, Snare, 60);
        }
        if (bigFill) {
            // Pairs of drum key and velocity, a quarter of a beat apart: eight of them fill beats
            // 2 to 4, moving from the snare down the toms and getting louder towards the next
            // crash.
            const int fill[][2] = {{Snare, 70}, {Snare, 52}, {Snare, 80}, {Snare, 60},
                                   {HighTom, 88}, {HighTom, 80}, {MidTom, 92}, {LowTom, 100}};
            for (int k = 0; k < 8; ++k)
                t.note(tickAt(b, 2.0 + 0.25 * k), ticksOf(0.25), ch, fill[k][0], fill[k][1]);
            t.note(tickAt(b, 3), ticksOf(0.25), ch, Kick, 90);
        }
    }
}

}  // namespace

std::vector<MidiTrack> menuTheme() {
    const int bars = 32;
    // One chord per bar: the loops below index this with b < bars, so there must be at least 32
    // names. The space at the end of each line keeps the joined literals from running two names
    // together.
    const std::vector<Chord> prog = chords(
        "Fmaj7 Am7 Bbmaj7 C7 Fmaj7 Dm7 Gm7 C7 "
        "Fmaj7 Am7 Bbmaj7 C7 Fmaj7 Dm7 Gm7 C7sus4 "
        "Bbmaj7 C7 Am7 Dm7 Gm7 Am7 Bbmaj7 C7sus4 "
        "Fmaj7 Am7 Bbmaj7 C7 Fmaj7 Dm7 Gm7 C7");

    std::vector<MidiTrack> tracks;
    tracks.push_back(conductor("Rondavex menu theme", 92.0));

    MidiTrack lead = instrument("Melody (vibraphone)", 0, Vibraphone, 110, 74, 60);
    // Verse, varied verse, bridge and verse again, eight bars each, so the start bars go up in
    // eights.
    playMelody(lead, 0, 0, menuA, 92);
    playMelody(lead, 0, 8, menuA2, 94);
    playMelody(lead, 0, 16, menuB, 96);
    playMelody(lead, 0, 24, menuA, 92);
    tracks.push_back(std::move(lead));

    // The flute joins for the bridge and the last verse.
    MidiTrack flute = instrument("Counter melody (flute)", 1, Flute, 80, 44, 70);
    // In the bridge the flute doubles the melody at the same pitch, softer and more connected; in
    // the last verse it plays it an octave higher.
    playMelody(flute, 1, 16, menuB, 70, 0, 0.98);
    playMelody(flute, 1, 24, menuA, 62, 12, 0.9);
    tracks.push_back(std::move(flute));

    // Electric piano comping: a chord on the downbeat, another pushed onto 2-and.
    MidiTrack keys = instrument("Harmony (electric piano)", 2, ElectricPiano, 92, 54, 50);
    for (int b = 0; b < bars; ++b) {
        // Chord tones fall in 53..64, below the lowest melody note, G4 (67).
        const std::vector<int> v = voicing(prog[b], 53);
        const bool bridge = b / 8 == 2;
        for (int p : v) {
            if (bridge) {
                // The bridge holds one chord for nearly the whole bar in place of the two shorter
                // strokes.
                keys.note(tickAt(b, 0), ticksOf(3.8), 2, p, 62);
            } else {
                // The pitch serves as the step, so the tones of one chord can differ slightly in
                // loudness.
                keys.note(tickAt(b, 0), ticksOf(1.4), 2, p, 70 + humanise(b, p));
                keys.note(tickAt(b, 2.5), ticksOf(1.3), 2, p, 60 + humanise(b, p + 1));
            }
        }
    }
    tracks.push_back(std::move(keys));

    MidiTrack pad = instrument("Pad (warm)", 3, WarmPad, 70, 64, 80);
    // The pad waits for the second verse. Its chords last the full bar, so a pitch shared by two
    // neighbouring bars ends and starts on the same tick; the new note survives because encode()
    // puts note-offs first.
    for (int b = 8; b < bars; ++b)
        for (int p : voicing(prog[b], 60)) pad.note(tickAt(b, 0), ticksOf(4), 3, p, 48);
    tracks.push_back(std::move(pad));

    MidiTrack bass = instrument("Bass (finger)", 4, FingerBass, 112, 64, 20);
    // From 36 up, the roots lie in 36..47, well under the keys.
    walkingBass(bass, 4, prog, 36, false);
    tracks.push_back(std::move(bass));

    // Program 0 on the drum channel selects the standard kit.
    MidiTrack drums = instrument("Drums", drumChannel, 0, 100, 64, 40);
    menuDrums(drums, bars);
    tracks.push_back(std::move(drums));

    // Bar 32 is tick 61440. Ending each track on that bar line, not at its last note-off, lets a
    // repeat start in time.
    for (MidiTrack& t : tracks) t.end(tickAt(bars, 0));
    return tracks;
}

// ---- duel theme -------------------------------------------------------------

namespace {

// The C# in bars 3 and 7 is the third of the A7 chord there, pulling back to D minor.
const std::vector<std::string> duelA = {
    "D5:.5 D5:.5 A4:.5 D5:.5 F5:1 E5:.5 D5:.5", "D5:1 F5:.5 D5:.5 Bb4:2",
    "C5:.5 E5:.5 G5:1 F5:.5 E5:.5 C5:1", "C#5:1.5 E5:.5 A4:2",
    "D5:.5 D5:.5 A4:.5 D5:.5 F5:1 E5:.5 D5:.5", "F5:.5 G5:.5 F5:.5 D5:.5 Bb4:1 D5:1",
    "G5:1 F5:.5 D5:.5 Bb4:1 D5:1", "E5:1 C#5:1 A4:2",
};
// The closing two-beat rest leaves the lead silent while the drum fill plays.
const std::vector<std::string> duelB = {
    "G5:2 Bb5:1 A5:1", "F5:2 A5:1 F5:1",
    "G5:1.5 Bb5:.5 G5:1 Eb5:1", "E5:1 G5:1 E5:1 C#5:1",
    "D5:.5 G5:.5 Bb5:1 A5:.5 G5:.5 F5:1", "A5:2 F5:1 D5:1",
    "D5:.5 F5:.5 Bb5:1 A5:1 F5:1", "E5:1 C#5:1 r:2",
};

void duelDrums(MidiTrack& t, int bars) {
    const int ch = drumChannel;
    // The kick falls on all four beats of each bar, also under the fill, and the patterns below
    // are laid over it.
    for (int b = 0; b < bars; ++b) {
        const bool bridge = b / 8 == 2;
        const bool fill = b % 8 == 7;
        if (b % 8 == 0) t.note(tickAt(b, 0), ticksOf(1), ch, Crash, 110);
        for (int beat = 0; beat < 4; ++beat)
            t.note(tickAt(b, beat), ticksOf(0.25), ch, Kick, (beat % 2 ? 96 : 110) + humanise(b, beat));
        // Sixteenth-note steps: step 4 is beat 1 and step 14 is beat 3.5.
        for (int step = 0; step < 16; ++step) {
            const double beat = step * 0.25;
            if (fill && beat >= 2.0) break;
            // Steps 2, 6, 10 and 14 are the off-beats halfway between kicks, and carry the loudest
            // hats.
            if (step % 4 == 2) {
                // An open hat closes every second bar, except in a fill, where the loop has
                // already stopped at beat 2.
                const bool open = step == 14 && b % 2 == 1;
                t.note(tickAt(b, beat), ticksOf(0.25), ch, open ? OpenHat : ClosedHat, 86 + humanise(b, step));
            } else if (bridge || step % 2 == 0) {
                // Leaves the downbeat to the crash. Outside the bridge only the steps on the beat
                // get this softer hat; the bridge adds the odd sixteenths at 42.
                if (step == 0 && b % 8 == 0) continue;
                t.note(tickAt(b, beat), ticksOf(0.2), ch, ClosedHat, (step % 2 ? 42 : 56) + humanise(b, step));
            }
        }
        t.note(tickAt(b, 1), ticksOf(0.25), ch, Snare, 104 + humanise(b, 1));
        if (!fill) t.note(tickAt(b, 3), ticksOf(0.25), ch, Snare, 106 + humanise(b, 3));
        // A soft pickup on the last sixteenth of each fourth bar, unless the fill takes its place.
        if (b % 4 == 3 && !fill) t.note(tickAt(b, 3.75), ticksOf(0.25), ch, Snare, 64);
        if (fill) {
            // A rising snare roll, then the toms down into the next downbeat.
            for (int k = 0; k < 6; ++k)
                t.note(tickAt(b, 2.0 + 0.25 * k), ticksOf(0.25), ch, Snare, 64 + 8 * k);
            // The roll climbs from 64 to 104 and ends at beat 3.5, where the toms take over. The
            // middle tom comes only an eighth of a beat after the first, which makes a quick
            // flourish.
            t.note(tickAt(b, 3.5), ticksOf(0.25), ch, HighTom, 108);
            t.note(tickAt(b, 3.625), ticksOf(0.125), ch, MidTom, 110);
            t.note(tickAt(b, 3.75), ticksOf(0.25), ch, LowTom, 116);
        }
    }
}

}  // namespace

std::vector<MidiTrack> duelTheme() {
    const int bars = 32;
    // Again one name per bar and 32 in all. The bridge turns to G minor, and each section ends on
    // A7, which leads back to D minor.
    const std::vector<Chord> prog = chords(
        "Dm Bb C A7 Dm Bb Gm A7 "
        "Dm Bb C A7 Dm Bb Gm A7 "
        "Gm Dm Eb A7 Gm Dm Bb A7 "
        "Dm Bb C A7 Dm Bb Gm A7");

    std::vector<MidiTrack> tracks;
    tracks.push_back(conductor("Rondavex duel theme", 140.0));

    MidiTrack lead = instrument("Lead (saw)", 0, SawLead, 96, 64, 40);
    // A shorter legato than the default separates the repeated D5s: each half-beat note sounds for
    // 204 of 240 ticks. The bridge, with its longer notes, uses 0.95.
    playMelody(lead, 0, 0, duelA, 96, 0, 0.85);
    playMelody(lead, 0, 8, duelA, 100, 12, 0.85);  // the second verse climbs an octave
    playMelody(lead, 0, 16, duelB, 104, 0, 0.95);
    playMelody(lead, 0, 24, duelA, 98, 0, 0.85);
    tracks.push_back(std::move(lead));

    // Square-wave arpeggio in eighths through every chord: the engine of the tune.
    MidiTrack arp = instrument("Arpeggio (square)", 1, SquareLead, 72, 40, 50);
    static const int order[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int b = 0; b < bars; ++b) {
        std::vector<int> v = voicing(prog[b], 62);
        // Triads and sevenths are cut to their three lowest tones and topped with the lowest one
        // an octave up, so order[] can rely on four rising entries. Dm from 62 gives 62, 65, 69,
        // 74 and plays 62 65 69 74 69 65 62 65.
        v.resize(3);
        v.push_back(v[0] + 12);
        for (int step = 0; step < 8; ++step)
            arp.note(tickAt(b, step * 0.5), ticksOf(0.4), 1, v[order[step]], (step % 2 ? 58 : 70));
    }
    tracks.push_back(std::move(arp));

    MidiTrack strings = instrument("Strings", 2, Strings, 88, 84, 70);
    for (int b = 0; b < bars; ++b) {
        const bool bridge = b / 8 == 2;
        std::vector<int> v = voicing(prog[b], 55);
        v.push_back(rootFrom(prog[b], 50));
        // Chords last almost the whole bar, with a short gap before the next one, and come forward
        // in the bridge.
        for (int p : v) strings.note(tickAt(b, 0), ticksOf(3.9), 2, p, bridge ? 84 : 66);
    }
    tracks.push_back(std::move(strings));

    // Driving eighths: root, root, octave, root, root, root, fifth, octave.
    MidiTrack bass = instrument("Bass (synth)", 3, SynthBass, 108, 64, 10);
    static const int offset[] = {0, 0, 12, 0, 0, 0, 7, 12};
    for (int b = 0; b < bars; ++b) {
        // D, the home note, is 38 and so the lowest root; the others lie above it, up to 49.
        const int root = rootFrom(prog[b], 38);
        for (int step = 0; step < 8; ++step)
            bass.note(tickAt(b, step * 0.5), ticksOf(0.42), 3, root + offset[step],
                      (step % 2 ? 84 : 100) + humanise(b, step));
    }
    tracks.push_back(std::move(bass));

    MidiTrack drums = instrument("Drums", drumChannel, 0, 104, 64, 30);
    duelDrums(drums, bars);
    tracks.push_back(std::move(drums));

    // The same closing bar line as in the menu theme, tick 61440.
    for (MidiTrack& t : tracks) t.end(tickAt(bars, 0));
    return tracks;
}

// ---- victory fanfare --------------------------------------------------------

std::vector<MidiTrack> victoryFanfare() {
    // Harmony in beats from the start: (start, length, chord).
    struct Span { double start, length; const char* chord; };
    // Starts at beat 1 because beat 0 holds only the pickup. From there each span begins where the
    // previous one ends, up to beat 17.
    static const Span harmony[] = {
        {1, 3, "C"}, {4, 3, "C"}, {7, 1, "F"}, {8, 2, "F"}, {10, 2, "G7"}, {12, 4, "C"}, {16, 1, "C"},
    };
    // Brass stabs follow the trumpet's rhythm: (beat, length, chord).
    static const Span stabs[] = {
        {1, 1.4, "C"}, {3, 0.9, "C"}, {4, 1.9, "C"}, {6, 0.9, "C"}, {7, 0.9, "F"},
        {8, 1.9, "F"}, {10, 1.9, "G7"}, {12, 3.8, "C"}, {16, 1.0, "C"},
    };
    const double endBeat = 18.0;  // the last stab on beat 16 rings for two beats

    std::vector<MidiTrack> tracks;
    tracks.push_back(conductor("Rondavex victory fanfare", 116.0));

    MidiTrack trumpet = instrument("Trumpet", 0, Trumpet, 120, 64, 60);
    // Three thirds of a beat form the pickup, so C5 lands on beat 1 with the first chord. The last
    // string is a single beat: bar 4 begins at beat 16, together with the final stab.
    playMelody(trumpet, 0, 0,
               {"G4:1/3 G4:1/3 G4:1/3 C5:1.5 G4:.5 C5:.5 E5:.5", "G5:2 E5:.5 G5:.5 A5:1",
                "A5:1 F5:.5 A5:.5 B5:1 G5:.5 B5:.5", "C6:4", "C6:1"},
               104, 0, 0.9);
    tracks.push_back(std::move(trumpet));

    MidiTrack brass = instrument("Brass section", 1, BrassSection, 104, 44, 60);
    for (const Span& s : stabs)
        for (int p : voicing(chord(s.chord), 55)) brass.note(ticksOf(s.start), ticksOf(s.length), 1, p, 92);
    tracks.push_back(std::move(brass));

    MidiTrack horns = instrument("French horns", 2, FrenchHorn, 96, 84, 70);
    // The horns hold each chord for its full span, so the C chord at beat 4 strikes again on the
    // tick where the first one ends. The tuba below is cut to 95 percent, which leaves a small gap
    // before each new note.
    for (const Span& s : harmony)
        for (int p : voicing(chord(s.chord), 48)) horns.note(ticksOf(s.start), ticksOf(s.length), 2, p, 80);
    tracks.push_back(std::move(horns));

    MidiTrack tuba = instrument("Tuba", 3, Tuba, 104, 64, 40);
    for (const Span& s : harmony)
        tuba.note(ticksOf(s.start), ticksOf(s.length * 0.95), 3, rootFrom(chord(s.chord), 36), 96);
    tracks.push_back(std::move(tuba));

    MidiTrack timpani = instrument("Timpani", 4, Timpani, 110, 64, 50);
    // The drum plays C (48), which also fits the F chord at beat 8 as its fifth, and G (43) under
    // the G7 at beat 10.
    for (double beat : {1.0, 4.0, 8.0, 10.0})
        timpani.note(ticksOf(beat), ticksOf(1), 4, beat == 10.0 ? 43 : 48, 108);
    timpani.note(ticksOf(12), ticksOf(1), 4, 48, 120);
    for (int k = 0; k < 8; ++k)  // roll under the held chord, swelling
        timpani.note(ticksOf(14.0 + 0.25 * k), ticksOf(0.25), 4, 48, 60 + 7 * k);
    // The roll swells from 60 to 109, and its last stroke ends on beat 16, where this hit crowns
    // it.
    timpani.note(ticksOf(16), ticksOf(1.5), 4, 48, 124);
    tracks.push_back(std::move(timpani));

    MidiTrack drums = instrument("Drums", drumChannel, 0, 100, 64, 50);
    // The snare doubles the trumpet's three pickup notes at beats 0, 1/3 and 2/3, growing from 70
    // to 90.
    for (int k = 0; k < 3; ++k) drums.note(ticksOf(k / 3.0), ticksOf(0.3), drumChannel, Snare, 70 + 10 * k);
    // Crash and kick mark the arrivals: the first chord, the second bar, the held C and the final
    // stab.
    for (double beat : {1.0, 4.0, 12.0, 16.0}) {
        drums.note(ticksOf(beat), ticksOf(1), drumChannel, Crash, 110);
        drums.note(ticksOf(beat), ticksOf(0.5), drumChannel, Kick, 110);
    }
    // Snare and kick alternate on each beat between the crashes at 4 and 12. After beat 12 they
    // stay out until the last hit, leaving the held chord to the timpani roll.
    for (double beat : {5.0, 7.0, 9.0, 11.0}) drums.note(ticksOf(beat), ticksOf(0.25), drumChannel, Snare, 96);
    for (double beat : {6.0, 8.0, 10.0}) drums.note(ticksOf(beat), ticksOf(0.25), drumChannel, Kick, 100);
    tracks.push_back(std::move(drums));

    // Beat 18 is tick 8640. The longest final note, in the timpani, stops at beat 17.5, so the
    // sound has time to fade before the tracks end.
    for (MidiTrack& t : tracks) t.end(ticksOf(endBeat));
    return tracks;
}

}  // namespace audiogen
