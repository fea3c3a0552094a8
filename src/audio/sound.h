#pragma once
// The sound manager and the only ways the game makes sound.
//
// Everything here is safe to call when the audio device is missing, a file
// failed to load, or there is no Sound at all (theSound == nullptr, as in
// simulation tests): it then does nothing. The simulation never fails because
// audio failed.

#include <cstdint>

struct Mix_Chunk;
struct _Mix_Music;
typedef struct _Mix_Music Mix_Music;

class Sound {
public:
    Sound();
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Opens the device, reserves 32 channels, loads the nine effects and the
    // victory music.
    void init();

    int frequency = 44100;
    uint16_t format = 0x8010;  // signed 16-bit little-endian
    int channels = 1;
    int chunkSize = 4096;

    Mix_Music* music = nullptr;  // the background music currently loaded
    Mix_Chunk* ballCollisionSound = nullptr;
    Mix_Chunk* missileSound = nullptr;
    Mix_Chunk* explosionSound = nullptr;
    Mix_Chunk* missilePickupSound = nullptr;
    Mix_Chunk* fastBallSound = nullptr;
    Mix_Chunk* growSound = nullptr;
    Mix_Chunk* shrinkSound = nullptr;
    Mix_Chunk* fireworksLaunchSound = nullptr;
    Mix_Chunk* fireworksExplodeSound = nullptr;
    Mix_Music* victoryMusic = nullptr;

    bool deviceOpen = false;

    // The player's volumes: percentages (0..100) of the fixed volumes that
    // the callers and the music changes give; 100 leaves those as they are.
    int musicVolumePercent = 100;
    int effectsVolumePercent = 100;
    // The fixed volume (of 128) of the music playing now, so a new
    // percentage can be applied to it.
    int musicBaseVolume = 16;
};

// The sound manager embedded in Game.
extern Sound* theSound;

// The nine effects.
enum class Effect {
    BallCollision,
    Missile,
    Explosion,
    MissilePickup,
    FastBall,
    Grow,
    Shrink,
    FireworksLaunch,
    FireworksExplode,
};

// Plays an effect once on the first free channel with no time limit, then sets
// that channel's volume (0..128). Does nothing without a device or sound.
void playEffect(Effect effect, int volume);

// The background music change: load `file` into theSound->music, halt what is
// playing, fade the new music in over 250 ms (loop count 0), music volume 16.
void changeMusic(const char* file);
// Halts the music (pause).
void haltMusic();
// Fades the music out over `ms` milliseconds (end of a match).
void fadeOutMusic(int ms);
// True while music is playing (fading included).
bool isMusicPlaying();
// The victory music, loop count 0, music volume 32.
void playVictoryMusic();

// A fixed volume (0..128) times a percentage, to the nearest whole step.
int scaledVolume(int volume, int percent);
// The player's music volume in percent; applies at once to the music playing.
void setMusicVolumePercent(int percent);
// The player's effects volume in percent, for the effects played from now on.
void setEffectsVolumePercent(int percent);

// Test seams: observe every request, whether or not a device exists.
enum class MusicEvent { Change, Halt, FadeOut, Victory };
using EffectListener = void (*)(Effect effect, int volume);
using MusicListener = void (*)(MusicEvent event, const char* file);
void setEffectListener(EffectListener listener);
void setMusicListener(MusicListener listener);
