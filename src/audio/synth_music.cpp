#include "audio/synth_music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// SDL_mixer's own MIDI playback sets the synthesizer's gain to 1.2 at full
// music volume (128); the same here, so the music sounds as loud as before.
constexpr double gainAtFullVolume = 1.2;
// After a tune that plays once has sent its last note, its release and
// reverb ring on for this long before the synthesizer goes idle (seconds).
constexpr double tailSeconds = 2.0;

}  // namespace

// One synthesizer with the soundfont, for the whole process: the first
// SynthMusic starts the load and later ones reuse it.
class SharedSynth {
public:
    SharedSynth(std::string file, int rate) : file_(std::move(file)), rate_(rate) {
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
        // A looping tune carries its voices and reverb over the loop point
        // instead of being cut by a reset there; each new tune resets.
        fluid_settings_setint(settings_, "player.reset-synth", 0);
        loader_ = std::thread([this] { load(); });
    }
    ~SharedSynth() {
        if (loader_.joinable()) loader_.join();
        if (synth_) delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    SharedSynth(const SharedSynth&) = delete;
    SharedSynth& operator=(const SharedSynth&) = delete;

    // The synthesizer once its soundfont is loaded, else null.
    fluid_synth_t* synth() const { return ready_.load(std::memory_order_acquire) ? synth_ : nullptr; }
    const std::string& file() const { return file_; }
    int rate() const { return rate_; }

    // The process's synthesizer for `file` at `rate` Hz; another file or rate
    // replaces the kept one (a user of the old one keeps it alive).
    static std::shared_ptr<SharedSynth> acquire(const std::string& file, int rate) {
        static std::mutex lock;
        static std::shared_ptr<SharedSynth> kept;
        std::lock_guard<std::mutex> guard(lock);
        if (!kept || kept->file() != file || kept->rate() != rate) kept = std::make_shared<SharedSynth>(file, rate);
        return kept;
    }

private:
    void load() {
        fluid_synth_t* s = new_fluid_synth(settings_);
        if (!s) return;
        fluid_synth_set_gain(s, 1.0f);  // our own gain applies on mixing
        if (fluid_synth_sfload(s, file_.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(s);
            return;
        }
        synth_ = s;
        ready_.store(true, std::memory_order_release);
    }

    std::string file_;
    int rate_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::atomic<bool> ready_{false};
    std::thread loader_;
};

bool SynthMusic::supportsMixerOutput() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS && channels >= 1 && channels <= 2;
}

SynthMusic::SynthMusic(const std::string& soundFont) {
    Uint16 format = 0;
    Mix_QuerySpec(&rate_, &format, &channels_);
    synth_ = SharedSynth::acquire(soundFont, rate_);
    queue_.reserve(16);
    taken_.reserve(16);
    Mix_HookMusic(&SynthMusic::mixHook, this);
}

SynthMusic::~SynthMusic() {
    // After this the audio thread no longer calls us.
    Mix_HookMusic(nullptr, nullptr);
    if (player_) delete_fluid_player(player_);
    if (fluid_synth_t* s = synth_->synth()) fluid_synth_all_sounds_off(s, -1);
}

void SynthMusic::post(Command c) {
    c.serial = ++postedSerial_;
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(std::move(c));
}

void SynthMusic::play(MidiBytes tune, bool loop, int fadeInMs, int volume) {
    Command c;
    c.kind = Command::Play;
    c.tune = std::move(tune);
    c.loop = loop;
    c.ms = fadeInMs;
    c.volume = volume;
    post(std::move(c));
    playSerial_ = postedSerial_;
    requestedPlaying_ = true;
    requestedFade_ = fadeInMs > 0 ? MusicFade::In : MusicFade::None;
    volume_ = volume;
}

void SynthMusic::setVolume(int volume) {
    Command c;
    c.kind = Command::Volume;
    c.volume = std::clamp(volume, 0, MIX_MAX_VOLUME);
    volume_ = c.volume;
    post(std::move(c));
}

void SynthMusic::fadeOut(int ms) {
    if (!playing()) return;
    Command c;
    c.kind = Command::FadeOut;
    c.ms = ms;
    post(std::move(c));
    requestedFade_ = MusicFade::Out;
}

void SynthMusic::halt() {
    Command c;
    c.kind = Command::Halt;
    post(std::move(c));
    requestedPlaying_ = false;
    requestedFade_ = MusicFade::None;
}

bool SynthMusic::playing() const {
    return requestedPlaying_ && endedSerial_.load(std::memory_order_acquire) != playSerial_;
}

MusicFade SynthMusic::fading() const {
    if (!playing()) return MusicFade::None;
    // Until the audio thread has taken the last command, report what it asked for.
    if (appliedSerial_.load(std::memory_order_acquire) != postedSerial_) return requestedFade_;
    return static_cast<MusicFade>(audioFade_.load(std::memory_order_acquire));
}

bool SynthMusic::ready() const { return synth_->synth() != nullptr; }

// ---- audio thread -----------------------------------------------------------

void SynthMusic::mixHook(void* self, uint8_t* stream, int len) {
    auto* music = static_cast<SynthMusic*>(self);
    music->mix(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(sizeof(int16_t)) / music->channels_);
}

void SynthMusic::apply(Command& c) {
    switch (c.kind) {
        case Command::Play:
            stopTune(true);
            tune_ = std::move(c.tune);
            loop_ = c.loop;
            fadeInMs_ = c.ms;
            gain_ = gainAtFullVolume * c.volume / MIX_MAX_VOLUME;
            tuneSerial_ = c.serial;
            pending_ = true;
            break;
        case Command::Volume: gain_ = gainAtFullVolume * c.volume / MIX_MAX_VOLUME; break;
        case Command::FadeOut:
            if (pending_ || c.ms <= 0) {
                stopTune(true);
            } else if (player_) {
                levelStep_ = -level_ / (c.ms * 0.001 * rate_);
                if (levelStep_ == 0.0) stopTune(true);
            }
            break;
        case Command::Halt: stopTune(true); break;
    }
}

void SynthMusic::startTune() {
    pending_ = false;
    fluid_synth_t* s = synth_->synth();
    fluid_synth_system_reset(s);
    tailFrames_ = 0;
    player_ = new_fluid_player(s);
    if (!player_ || !tune_ || fluid_player_add_mem(player_, tune_->data(), tune_->size()) != FLUID_OK) {
        stopTune(true);
        return;
    }
    fluid_player_set_loop(player_, loop_ ? -1 : 1);
    fluid_player_play(player_);
    level_ = fadeInMs_ > 0 ? 0.0 : 1.0;
    levelStep_ = fadeInMs_ > 0 ? 1.0 / (fadeInMs_ * 0.001 * rate_) : 0.0;
}

// Ends the present tune at once (`ended`: tell the game thread so).
void SynthMusic::stopTune(bool ended) {
    if (player_) {
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (fluid_synth_t* s = synth_->synth()) fluid_synth_all_sounds_off(s, -1);
    tailFrames_ = 0;
    pending_ = false;
    levelStep_ = 0.0;
    if (ended && tuneSerial_ != 0) endedSerial_.store(tuneSerial_, std::memory_order_release);
}

void SynthMusic::mix(int16_t* out, int frames) {
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        taken_.swap(queue_);
    }
    for (Command& c : taken_) {
        apply(c);
        appliedSerial_.store(c.serial, std::memory_order_release);
    }
    taken_.clear();

    fluid_synth_t* s = synth_->synth();
    if (s && pending_) startTune();
    audioFade_.store(static_cast<int>(pending_ || levelStep_ > 0.0   ? MusicFade::In
                                      : levelStep_ < 0.0 ? MusicFade::Out
                                                         : MusicFade::None),
                     std::memory_order_release);
    if (!s || (!player_ && tailFrames_ <= 0)) return;

    if (static_cast<int>(left_.size()) < frames) {
        left_.resize(static_cast<size_t>(frames));
        right_.resize(static_cast<size_t>(frames));
    }
    fluid_synth_write_float(s, frames, left_.data(), 0, 1, right_.data(), 0, 1);

    bool fadedOut = false;
    for (int i = 0; i < frames && !fadedOut; ++i) {
        if (levelStep_ != 0.0) {
            level_ += levelStep_;
            if (level_ >= 1.0) {
                level_ = 1.0;
                levelStep_ = 0.0;
            } else if (level_ <= 0.0) {
                level_ = 0.0;
                fadedOut = true;
            }
        }
        const double g = gain_ * level_ * 32768.0;
        const double l = left_[static_cast<size_t>(i)] * g;
        const double r = right_[static_cast<size_t>(i)] * g;
        // Mono takes the mean of the two sides, as SDL's own conversion does.
        const double side[2] = {channels_ == 1 ? 0.5 * (l + r) : l, r};
        for (int ch = 0; ch < channels_; ++ch) {
            int16_t& o = out[i * channels_ + ch];
            o = static_cast<int16_t>(std::clamp(o + std::lround(side[ch]), -32768L, 32767L));
        }
    }
    if (fadedOut) {
        stopTune(true);
        return;
    }
    if (tailFrames_ > 0) {
        tailFrames_ -= frames;
        if (tailFrames_ <= 0) stopTune(false);
    } else if (player_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
        // A tune played once has ended: the game may start the next one now,
        // while its last notes ring out.
        delete_fluid_player(player_);
        player_ = nullptr;
        tailFrames_ = std::lround(tailSeconds * rate_);
        endedSerial_.store(tuneSerial_, std::memory_order_release);
    }
}
