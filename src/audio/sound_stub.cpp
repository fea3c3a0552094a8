// Temporary stand-in until the sound manager lands: every call is silent.
#include "audio/sound.h"

// Provides the sound calls without audio: a request is passed to its listener, if one is set, and
// goes no further. It defines the same symbols as the real sound manager, so a program can link
// only one of the two.
Sound* theSound = nullptr;

namespace {
EffectListener effectListener = nullptr;
MusicListener musicListener = nullptr;
}  // namespace

Sound::Sound() = default;
Sound::~Sound() = default;
void Sound::init() {}

void playEffect(Effect effect, int volume) {
    if (effectListener) effectListener(effect, volume);
}
void changeMusic(const char* file) {
    if (musicListener) musicListener(MusicEvent::Change, file);
}
void haltMusic() {
    if (musicListener) musicListener(MusicEvent::Halt, nullptr);
}
void fadeOutMusic(int) {
    if (musicListener) musicListener(MusicEvent::FadeOut, nullptr);
}
// No tune ever starts here, so code waiting for the music to end can go on at once.
bool isMusicPlaying() { return false; }
void playVictoryMusic() {
    if (musicListener) musicListener(MusicEvent::Victory, nullptr);
}
void setEffectListener(EffectListener listener) { effectListener = listener; }
void setMusicListener(MusicListener listener) { musicListener = listener; }
