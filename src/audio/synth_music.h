#pragma once
// MIDI music through one FluidSynth synthesizer, mixed into SDL_mixer's
// output as its music hook.
//
// SDL_mixer's own MIDI playback builds a synthesizer and parses the whole
// General MIDI soundfont (148 MB) for every tune it loads: tens to hundreds of
// milliseconds on the game's thread at each music change. Here the soundfont
// is read once per process, on a worker thread started with the first
// SynthMusic, and every tune plays through that one synthesizer from a MIDI
// file already held in memory. A tune asked for while the soundfont is still
// loading starts, from its beginning and with its whole fade-in, as soon as
// the soundfont is in.
//
// Threads: the calls below are made on the game's thread and never wait for
// the synthesizer; each posts a command that the audio thread takes at the
// start of its next buffer (at most one buffer, 93 ms at 4096 samples). Only
// the audio thread touches the synthesizer and its player once loaded.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SharedSynth;
typedef struct _fluid_player_t fluid_player_t;

enum class MusicFade { None, In, Out };

// A standard MIDI file held in memory.
using MidiBytes = std::shared_ptr<const std::vector<uint8_t>>;

class SynthMusic {
public:
    // Hooks into the open mixer, whose output must be signed 16-bit samples
    // (see `supportsMixerOutput`), and starts loading `soundFont` unless this
    // process already holds it.
    explicit SynthMusic(const std::string& soundFont);
    ~SynthMusic();  // unhooks; the soundfont stays loaded for the next one
    SynthMusic(const SynthMusic&) = delete;
    SynthMusic& operator=(const SynthMusic&) = delete;

    // True when the open mixer's output is one this class can write.
    static bool supportsMixerOutput();

    // Stops what plays and starts `tune`, looping for ever or playing once,
    // faded in from silence over `fadeInMs` (0: at once) to `volume` (0..128).
    void play(MidiBytes tune, bool loop, int fadeInMs, int volume);
    void setVolume(int volume);
    // Fades from the present level to silence over `ms`, then stops.
    void fadeOut(int ms);
    void halt();

    // A tune is started and has not ended (fading in or out included).
    bool playing() const;
    MusicFade fading() const;
    int volume() const { return volume_; }
    // The soundfont is loaded (false while it loads or when it failed).
    bool ready() const;

private:
    struct Command {
        enum Kind { Play, Volume, FadeOut, Halt } kind = Halt;
        MidiBytes tune;
        bool loop = false;
        int ms = 0;
        int volume = 0;
        uint32_t serial = 0;
    };
    void post(Command c);

    // Audio thread.
    static void mixHook(void* self, uint8_t* stream, int len);
    void mix(int16_t* out, int frames);
    void apply(Command& c);
    void startTune();
    void stopTune(bool ended);

    std::shared_ptr<SharedSynth> synth_;
    int rate_ = 44100;
    int channels_ = 1;

    // Game thread: what was last asked for.
    std::mutex queueLock_;
    std::vector<Command> queue_;
    uint32_t postedSerial_ = 0;
    uint32_t playSerial_ = 0;  // serial of the last Play
    bool requestedPlaying_ = false;
    MusicFade requestedFade_ = MusicFade::None;
    int volume_ = 0;

    // Audio thread to game thread.
    std::atomic<uint32_t> appliedSerial_{0};
    std::atomic<uint32_t> endedSerial_{0};  // the Play whose tune has ended
    std::atomic<int> audioFade_{0};

    // Audio thread only.
    std::vector<Command> taken_;
    MidiBytes tune_;
    bool loop_ = false;
    bool pending_ = false;  // asked for, waiting for the soundfont
    uint32_t tuneSerial_ = 0;
    int fadeInMs_ = 0;
    fluid_player_t* player_ = nullptr;
    double gain_ = 0.0;       // volume as a factor of the synthesizer's output
    double level_ = 0.0;      // fade level 0..1
    double levelStep_ = 0.0;  // per frame: > 0 fading in, < 0 fading out
    long tailFrames_ = 0;     // frames still rendered after a tune ended by itself
    std::vector<float> left_, right_;
};
