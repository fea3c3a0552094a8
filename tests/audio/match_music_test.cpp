// Pausing a match halts its music; resuming brings back the tune of the
// match's phase, faded in from the start.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/arena.h"
#include "audio/sound.h"
#include "audio_test_support.h"

using namespace audiotest;

namespace {

std::vector<std::string>& changes() {
    static std::vector<std::string> files;
    return files;
}
void logChange(MusicEvent e, const char* file) {
    if (e == MusicEvent::Change) changes().push_back(file ? file : "");
}

class MatchMusicTest : public AudioDriverTest {};

TEST_F(MatchMusicTest, ResumingAPausedMatchBringsBackTheMusicOfItsPhase) {
    startSdl("dummy");
    Sound s;
    s.init();
    theSound = &s;
    setMusicListener(logChange);
    // Columns: whether the match is in its duel, the tune it must resume.
    const struct {
        bool duel;
        const char* tune;
    } cases[] = {{true, "resources/cool2.mid"}, {false, "resources/cool.mid"}};
    for (const auto& c : cases) {
        Arena arena;
        arena.duelStarted = c.duel;
        changeMusic(c.duel ? "resources/cool2.mid" : "resources/cool.mid");
        haltMusic();  // the pause
        ASSERT_FALSE(isMusicPlaying());
        changes().clear();
        arena.playMatchMusic();  // the resume
        EXPECT_EQ(changes(), std::vector<std::string>{c.tune}) << (c.duel ? "in the duel" : "before the duel");
        EXPECT_TRUE(isMusicPlaying());
        EXPECT_EQ(musicFading(), MusicFade::In) << "faded in from the start";
        EXPECT_EQ(musicVolume(), 16);
    }
}

}  // namespace
