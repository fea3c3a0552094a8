// The frames around each music change of a match, and the memory the music
// costs: builds the Game as the entry function does, then plays whole
// 3-player matches through their three changes (the duel tune, the end with
// its fade-out and victory tune, the return to the menu theme) and times
// every step.
//
//   bench_music [matches=5] [mixer|silent]
//   bench_music loads [loads=5]
//
// It also times changeMusic on its own, called the way the return to the
// menus and the resume from a pause call it.
//
// For each change it prints the median over the matches of the longest step
// within one second after the change (a match step over 0.1 s also drops the
// step after it), the median time of the step that made the change, and the
// resident memory (VmRSS) after start-up, in the duel, at the victory and
// back in the menus, plus the peak (VmHWM).
//
// For comparison, the way the music played before the shared synthesizer:
// with `mixer` the game finds no soundfont of its own and SDL_mixer plays the
// MIDI itself with the soundfont the game would choose, so every change loads
// its tune on the game's thread (each load builds a synthesizer and reads the
// whole soundfont). `loads` times Mix_LoadMUS of each tune alone and beside
// the victory music, and the resident memory each loaded tune holds. With
// `silent` there is no audio device: the memory without any music.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "arena/arena.h"
#include "players/player.h"
#include "audio/sound.h"
#include "audio/sound_fonts.h"
#include "levels/level_data.h"
#include "levels/level_list.h"
#include "menus/ball_selection_menu.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Kilobytes of a /proc/self/status field (VmRSS, VmHWM).
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::char_traits<char>::length(field) + 1, nullptr, 10);
    }
    return -1;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Every step timed, for the typical step beside the longest ones.
std::vector<double> allSteps;

// Set by the music listener: a change was asked for during this step.
bool changeSeen = false;
void noteChange(MusicEvent e, const char*) {
    if (e != MusicEvent::Halt) changeSeen = true;
}

bool chooseMatch(Game& game, int players) {
    std::vector<LevelListEntry> levels;
    if (!loadLevelList("levels/levels.txt", levels) || levels.empty()) return false;
    auto level = std::make_unique<LevelData>();
    if (!level->load(levels.front().file) || level->spawnPoints.size() < static_cast<size_t>(players)) return false;
    const std::vector<Skin> skins = BallSelectionMenu::skinList();
    if (skins.empty()) return false;
    game.menus.setNumPlayers(players);
    for (int i = 0; i < players; ++i) game.menus.skins[i] = skins[static_cast<size_t>(i) % skins.size()];
    game.menus.selectedLevel = std::move(level);
    game.menus.current.reset();
    return true;
}

// The steps around one change: the step that made it and the longest step
// in the second after it (that step included).
struct Around {
    double changeStep = 0.0;
    double longest = 0.0;
    int dropped = 0;  // match steps dropped for being over 0.1 s
};

// Steps the game (`step` returns true when the phase ended) for `span`
// seconds; once a change is seen, tracks the second after it.
template <class Step>
Around stepThrough(Step step, double span) {
    Around a;
    bool tracking = false;
    Clock::time_point changeAt{};
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(span));
    while (Clock::now() < end) {
        changeSeen = false;
        const Clock::time_point before = Clock::now();
        const bool drawn = step();
        const double took = seconds(Clock::now() - before);
        allSteps.push_back(took);
        if (changeSeen && !tracking) {
            tracking = true;
            changeAt = before;
            a.changeStep = took;
        }
        if (tracking && seconds(before - changeAt) < 1.0) {
            a.longest = std::max(a.longest, took);
            if (!drawn) ++a.dropped;
        }
    }
    return a;
}

const char* const tuneFiles[] = {"resources/cool.mid", "resources/cool2.mid", "resources/victory.mid"};

int measureMixerLoads(int loads) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, 0x8010, 1, 4096) != 0) {
        std::fprintf(stderr, "bench_music: no audio device: %s\n", SDL_GetError());
        return 1;
    }
    const std::string soundFont = soundFontFile();
    if (soundFont.empty()) {
        std::fprintf(stderr, "bench_music: no soundfont\n");
        return 1;
    }
    Mix_SetSoundFonts(soundFont.c_str());
    std::ifstream sf(soundFont, std::ios::binary | std::ios::ate);
    std::printf("mixer soundfont=%s size_mb=%.1f loads=%d\n", soundFont.c_str(),
                static_cast<double>(sf.tellg()) / (1024.0 * 1024.0), loads);
    // Alone, and beside the victory music the game held loaded for the
    // whole run (FluidSynth then shares the soundfont's samples between the
    // two synthesizers, but each load still reads the soundfont).
    for (const bool besideVictory : {false, true}) {
        Mix_Music* victory = besideVictory ? Mix_LoadMUS("resources/victory.mid") : nullptr;
        for (const char* file : tuneFiles) {
            std::vector<double> took;
            for (int i = 0; i < loads; ++i) {
                const Clock::time_point before = Clock::now();
                Mix_Music* m = Mix_LoadMUS(file);
                took.push_back(seconds(Clock::now() - before));
                if (!m) {
                    std::fprintf(stderr, "bench_music: %s: %s\n", file, Mix_GetError());
                    return 1;
                }
                Mix_FreeMusic(m);
            }
            std::printf("mixer_load%s %s median_ms=%.1f min_ms=%.1f max_ms=%.1f\n", besideVictory ? "_beside_victory" : "",
                        file, median(took) * 1000.0, *std::min_element(took.begin(), took.end()) * 1000.0,
                        *std::max_element(took.begin(), took.end()) * 1000.0);
        }
        if (victory) Mix_FreeMusic(victory);
    }
    // Each tune held at once, as the victory music and the background music were.
    std::vector<Mix_Music*> held;
    long before = statusKb("VmRSS:");
    const long start = before;
    for (const char* file : tuneFiles) {
        held.push_back(Mix_LoadMUS(file));
        const long now = statusKb("VmRSS:");
        std::printf("mixer_held %s rss_added_mb=%.1f\n", file, (now - before) / 1024.0);
        before = now;
    }
    std::printf("mixer_rss_mb start=%.1f three_held=%.1f peak=%.1f\n", start / 1024.0, before / 1024.0,
                statusKb("VmHWM:") / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Step times are measured without vsync or the frame cap.
    setenv("RONDAVEX_UNCAPPED", "1", 1);
    if (argc > 1 && std::string(argv[1]) == "loads") return measureMixerLoads(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string through = argc > 2 ? argv[2] : "";
    const bool throughMixer = through == "mixer", silent = through == "silent";
    Game game;
    game.pauseOnFocusLoss = false;  // other windows share the display
    if (throughMixer) {
        const std::string soundFont = soundFontFile();
        game.sound.soundFontCandidates.clear();
        unsetenv("SDL_SOUNDFONTS");
        Mix_SetSoundFonts(soundFont.c_str());
    }
    if (silent) setenv("SDL_AUDIODRIVER", "none_at_all", 1);
    game.init();
    if ((throughMixer || silent) && game.sound.sharedSynthesizer()) {
        std::fprintf(stderr, "bench_music: the music still plays through the shared synthesizer\n");
        return 1;
    }
    // The menu theme settles and the start-up work is done.
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(2); Clock::now() < end;) game.menuStep();
    const long rssStart = statusKb("VmRSS:");
    setMusicListener(noteChange);

    auto matchStep = [&game] {
        const int before = game.framesSinceFps;
        const double fpsTime = game.lastFpsTime;
        game.matchStep();
        return game.lastFpsTime != fpsTime ? game.framesSinceFps == 1 : game.framesSinceFps == before + 1;
    };
    std::vector<double> duel, duelStep, end, endStep, back, backStep;
    int duelDropped = 0, endDropped = 0, backDropped = 0;
    long rssDuel = 0, rssVictory = 0, rssMenus = 0;
    for (int m = 0; m < matches; ++m) {
        if (!chooseMatch(game, 3) || !game.menuStep()) {
            std::fprintf(stderr, "bench_music: cannot start a 3-player match\n");
            return 1;
        }
        stepThrough(matchStep, 0.5);
        // Player 3 is out: the next update starts the duel.
        theArena->players[2]->lives = 0;
        Around a = stepThrough(matchStep, 1.5);
        duel.push_back(a.longest);
        duelStep.push_back(a.changeStep);
        duelDropped += a.dropped;
        rssDuel = statusKb("VmRSS:");
        // Player 2 is out: the match ends, the music fades out and the
        // victory tune starts.
        theArena->players[1]->lives = 0;
        a = stepThrough(matchStep, 5.5);
        end.push_back(a.longest);
        endStep.push_back(a.changeStep);
        endDropped += a.dropped;
        rssVictory = statusKb("VmRSS:");
        // More than 5 s after the end: back to the menus.
        bool left = false;
        a = stepThrough(
            [&] {
                if (left) {
                    game.menuStep();
                    return true;
                }
                game.requestReturnToMenu();
                const int before = game.framesSinceFps;
                left = game.matchStep();
                return left || game.framesSinceFps != before;
            },
            1.5);
        back.push_back(a.longest);
        backStep.push_back(a.changeStep);
        backDropped += a.dropped;
        rssMenus = statusKb("VmRSS:");
    }
    // The menu-theme change on its own, as the return to the menus and the
    // resume from a pause make it.
    setMusicListener(nullptr);
    std::vector<double> calls;
    for (int i = 0; i < 2 * matches; ++i) {
        const Clock::time_point before = Clock::now();
        changeMusic(i % 2 ? "resources/cool.mid" : "resources/cool2.mid");
        calls.push_back(seconds(Clock::now() - before));
        for (const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300); Clock::now() < until;)
            game.menuStep();
    }
    std::printf("music matches=%d through=%s\n", matches,
                throughMixer ? "sdl_mixer" : silent ? "nothing (no audio device)" : "shared_synthesizer");
    std::printf("typical_step median_ms=%.1f steps=%zu\n", median(allSteps) * 1000.0, allSteps.size());
    std::printf("duel_start  change_step_ms=%.1f longest_step_ms=%.1f dropped_steps=%d\n", median(duelStep) * 1000.0,
                median(duel) * 1000.0, duelDropped);
    std::printf("match_end   change_step_ms=%.1f longest_step_ms=%.1f dropped_steps=%d\n", median(endStep) * 1000.0,
                median(end) * 1000.0, endDropped);
    std::printf("menu_return change_step_ms=%.1f longest_step_ms=%.1f dropped_steps=%d (the step also reloads the menu level)\n",
                median(backStep) * 1000.0, median(back) * 1000.0, backDropped);
    std::printf("change_call median_ms=%.2f max_ms=%.2f calls=%zu\n", median(calls) * 1000.0,
                *std::max_element(calls.begin(), calls.end()) * 1000.0, calls.size());
    std::printf("rss_mb start=%.1f duel=%.1f victory=%.1f menus=%.1f peak=%.1f\n", rssStart / 1024.0, rssDuel / 1024.0,
                rssVictory / 1024.0, rssMenus / 1024.0, statusKb("VmHWM:") / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}
