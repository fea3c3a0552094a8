// Writes the game's sound effects and music into the directory given as the
// only argument. Deterministic: the same files on every run.

#include <cstdio>
#include <string>

#include "effects.h"
#include "midi_file.h"
#include "songs.h"

using namespace audiogen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audiogen <resource directory>\n");
        return 2;
    }
    // Nothing here creates the directory, and fopen in writeMidi does not either, so it has to
    // exist beforehand.
    const std::string dir = std::string(argv[1]) + "/";
    // Each row pairs a file name with a pointer to its generator, so one effect's samples are
    // made, written and dropped before the next is made.
    struct Wav { const char* name; Samples (*make)(); };
    const Wav wavs[] = {
        {"ball_collision.wav", ballCollision},   {"missile.wav", missileLaunch},
        {"explosion.wav", explosion},            {"missile_pickup.wav", missilePickup},
        {"fastball.wav", fastBallPickup},        {"grow.wav", grow},
        {"shrink.wav", shrink},                  {"fireworks_launch.wav", fireworksLaunch},
        {"fireworks_Explode.wav", fireworksExplode},
    };
    // A failed write is reported and the loops go on, so one run names each file that failed. The
    // exit status is then 1, apart from the 2 for wrong usage.
    bool ok = true;
    for (const Wav& w : wavs) {
        if (!writeWav(dir + w.name, w.make())) {
            std::fprintf(stderr, "audiogen: cannot write %s%s\n", dir.c_str(), w.name);
            ok = false;
        }
    }
    struct Song { const char* name; std::vector<MidiTrack> (*make)(); };
    const Song songs[] = {
        {"cool.mid", menuTheme}, {"cool2.mid", duelTheme}, {"victory.mid", victoryFanfare},
    };
    for (const Song& s : songs) {
        if (!writeMidi(dir + s.name, s.make())) {
            std::fprintf(stderr, "audiogen: cannot write %s%s\n", dir.c_str(), s.name);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
