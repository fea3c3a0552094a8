#include "audio/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "audio/sound_fonts.h"

Sound* theSound = nullptr;

namespace {

EffectListener effectListener = nullptr;
MusicListener musicListener = nullptr;

constexpr int mixingChannels = 32;
constexpr int musicFadeInMs = 250;
constexpr int backgroundMusicVolume = 16;  // of MIX_MAX_VOLUME (128)
constexpr int victoryMusicVolume = 32;

void reportLoadFailure() {
    std::fprintf(stdout, "Unable to load file: %s\n", Mix_GetError());
}

Mix_Chunk* loadChunk(const char* path) {
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1);
    if (!chunk) reportLoadFailure();
    return chunk;
}

// The mixer is only touched while a device is open.
Sound* liveSound() {
    return (theSound && theSound->deviceOpen) ? theSound : nullptr;
}

Mix_Chunk* chunkFor(const Sound& s, Effect effect) {
    switch (effect) {
        case Effect::BallCollision: return s.ballCollisionSound;
        case Effect::Missile: return s.missileSound;
        case Effect::Explosion: return s.explosionSound;
        case Effect::MissilePickup: return s.missilePickupSound;
        case Effect::FastBall: return s.fastBallSound;
        case Effect::Grow: return s.growSound;
        case Effect::Shrink: return s.shrinkSound;
        case Effect::FireworksLaunch: return s.fireworksLaunchSound;
        case Effect::FireworksExplode: return s.fireworksExplodeSound;
    }
    return nullptr;
}

}  // namespace

Sound::Sound() = default;

Sound::~Sound() {
    if (deviceOpen) Mix_HaltChannel(-1);
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    for (Mix_Chunk** chunk : {&ballCollisionSound, &missileSound, &explosionSound,
                              &missilePickupSound, &fastBallSound, &growSound,
                              &shrinkSound, &fireworksLaunchSound,
                              &fireworksExplodeSound}) {
        if (*chunk) Mix_FreeChunk(*chunk);
        *chunk = nullptr;
    }
    if (victoryMusic) {
        Mix_FreeMusic(victoryMusic);
        victoryMusic = nullptr;
    }
    if (deviceOpen) Mix_CloseAudio();
    deviceOpen = false;
}

void Sound::init() {
    if (Mix_OpenAudio(frequency, format, channels, chunkSize) < 0) {
        std::fprintf(stderr, "Unable to initialize audio: %s\n", Mix_GetError());
    } else {
        deviceOpen = true;
    }
    Mix_AllocateChannels(mixingChannels);

    ballCollisionSound = loadChunk("resources/ball_collision.wav");
    fireworksLaunchSound = loadChunk("resources/fireworks_launch.wav");
    fireworksExplodeSound = loadChunk("resources/fireworks_Explode.wav");
    missileSound = loadChunk("resources/missile.wav");
    missilePickupSound = loadChunk("resources/missile_pickup.wav");
    fastBallSound = loadChunk("resources/fastball.wav");
    explosionSound = loadChunk("resources/explosion.wav");
    growSound = loadChunk("resources/grow.wav");
    shrinkSound = loadChunk("resources/shrink.wav");

    if (deviceOpen) prepareSoundFonts();
    victoryMusic = Mix_LoadMUS("resources/victory.mid");
    if (!victoryMusic) reportLoadFailure();
}

void playEffect(Effect effect, int volume) {
    if (effectListener) effectListener(effect, volume);
    Sound* s = liveSound();
    if (!s) return;
    Mix_Chunk* chunk = chunkFor(*s, effect);
    if (!chunk) return;
    const int channel = Mix_PlayChannelTimed(-1, chunk, 0, -1);
    // -1 means every channel is busy; Mix_Volume(-1, ...) would change them all.
    if (channel >= 0) Mix_Volume(channel, scaledVolume(volume, s->effectsVolumePercent));
}

void changeMusic(const char* file) {
    if (musicListener) musicListener(MusicEvent::Change, file);
    Sound* s = liveSound();
    if (!s || !file) return;
    prepareSoundFonts();
    // The old handle is freed only once nothing plays it any longer.
    Mix_Music* previous = s->music;
    s->music = Mix_LoadMUS(file);
    Mix_HaltMusic();
    if (s->music) {
        Mix_FadeInMusic(s->music, 0, musicFadeInMs);
        s->musicBaseVolume = backgroundMusicVolume;
        Mix_VolumeMusic(scaledVolume(backgroundMusicVolume, s->musicVolumePercent));
    }
    if (previous) Mix_FreeMusic(previous);
}

void haltMusic() {
    if (musicListener) musicListener(MusicEvent::Halt, nullptr);
    if (liveSound()) Mix_HaltMusic();
}

void fadeOutMusic(int ms) {
    if (musicListener) musicListener(MusicEvent::FadeOut, nullptr);
    if (liveSound()) Mix_FadeOutMusic(ms);
}

bool isMusicPlaying() {
    return liveSound() && Mix_PlayingMusic() != 0;
}

void playVictoryMusic() {
    if (musicListener) musicListener(MusicEvent::Victory, nullptr);
    Sound* s = liveSound();
    if (!s || !s->victoryMusic) return;
    Mix_PlayMusic(s->victoryMusic, 0);
    s->musicBaseVolume = victoryMusicVolume;
    Mix_VolumeMusic(scaledVolume(victoryMusicVolume, s->musicVolumePercent));
}

int scaledVolume(int volume, int percent) {
    const int p = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    return (volume * p + 50) / 100;
}

void setMusicVolumePercent(int percent) {
    if (!theSound) return;
    theSound->musicVolumePercent = percent;
    if (Sound* s = liveSound()) Mix_VolumeMusic(scaledVolume(s->musicBaseVolume, s->musicVolumePercent));
}

void setEffectsVolumePercent(int percent) {
    if (theSound) theSound->effectsVolumePercent = percent;
}

void setEffectListener(EffectListener listener) { effectListener = listener; }
void setMusicListener(MusicListener listener) { musicListener = listener; }
