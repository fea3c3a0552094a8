#pragma once
// Small mono synthesis toolkit for the generated sound effects.
// Samples are floats in [-1, 1] at 44100 Hz until written as 16-bit PCM.

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<float>;

// Samples in `seconds` of sound.
int sampleCount(double seconds);

// Deterministic white noise in [-1, 1] (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();
    // Uniform in [0, 1).
    double uniform();

private:
    uint32_t state_;
};

// Integrates a frequency (Hz) into a phase (radians), one sample at a time.
class Phase {
public:
    double advance(double hz);

private:
    double phase_ = 0.0;
};

// One-pole low-pass; cutoff in Hz may change every sample.
class LowPass {
public:
    float process(float x, double cutoffHz);

private:
    float y_ = 0.0f;
};

// Resonant band-pass (two-pole biquad); centre in Hz, q the sharpness.
class BandPass {
public:
    float process(float x, double centreHz, double q);

private:
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Removes DC and sub-audio rumble below about 20 Hz.
void removeDc(Samples& s);

// Fades the first `attack` and last `release` seconds with raised-cosine
// ramps, so the sound starts and ends exactly at zero.
void fadeEdges(Samples& s, double attack, double release);

// Scales the sound so its largest sample is `peak` of full scale.
void normalise(Samples& s, double peak);

// Soft saturation: brings quiet tails up under a loud attack (drive > 0).
void saturate(Samples& s, double drive);

// Writes 16-bit PCM mono WAV; false when the file cannot be written.
bool writeWav(const std::string& path, const Samples& s);

}  // namespace audiogen
