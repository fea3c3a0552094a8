#include "effects.h"

#include <cmath>

namespace audiogen {

namespace {

// Finishes an effect: no DC, click-free edges, common peak level.
Samples finish(Samples s, double attack, double release, double drive = 0.0, double peak = effectPeak) {
    removeDc(s);
    if (drive > 0.0) saturate(s, drive);
    fadeEdges(s, attack, release);
    normalise(s, peak);
    return s;
}

double expDecay(double t, double tau) { return std::exp(-t / tau); }

// A struck metal bar: inharmonic partials (ratios and weights) decaying at
// rates that grow with the partial, so the tone mellows as it rings.
float bell(double t, double hz, double tau) {
    static const double ratio[] = {1.0, 2.76, 5.40, 8.93};
    static const double weight[] = {1.0, 0.45, 0.22, 0.10};
    double v = 0.0;
    for (int k = 0; k < 4; ++k)
        v += weight[k] * std::sin(2.0 * pi * hz * ratio[k] * t) * expDecay(t, tau / (1.0 + k));
    return static_cast<float>(v);
}

// Sine sweep from `from` to `to` Hz (exponential glide) with a few harmonics
// and vibrato; the envelope swells in and dies away.
Samples sweep(double from, double to, double seconds, uint32_t seed) {
    Samples s(sampleCount(seconds));
    Phase phase;
    Noise noise(seed);
    LowPass air;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;  // 0..1 through the sound
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = from * std::pow(to / from, u) * (1.0 + 0.012 * std::sin(2.0 * pi * 7.0 * t));
        const double p = phase.advance(hz);
        const double tone = std::sin(p) + 0.35 * std::sin(2.0 * p) + 0.15 * std::sin(3.0 * p);
        const double env = std::sin(pi * std::pow(u, 0.6));
        s[i] = static_cast<float>(env * (tone + 0.15 * air.process(noise.next(), hz * 2.0)));
    }
    return s;
}

}  // namespace

Samples ballCollision() {
    Samples s(sampleCount(0.28));
    Phase body;
    Noise noise(0x0BA11u);
    LowPass knock;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = 55.0 + 95.0 * expDecay(t, 0.03);  // pitch falls 150 -> 55 Hz
        const double thud = std::sin(body.advance(hz)) * expDecay(t, 0.07);
        const double contact = knock.process(noise.next(), 900.0) * expDecay(t, 0.012);
        s[i] = static_cast<float>(thud + 1.2 * contact);
    }
    return finish(s, 0.002, 0.04);
}

Samples missileLaunch() {
    Samples s(sampleCount(0.9));
    Noise noise(0x3155u);
    BandPass hiss;
    LowPass roar;
    Phase motor;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double centre = 300.0 * std::pow(12.0, u);  // 300 -> 3600 Hz
        const double env = std::min(1.0, u / 0.12) * (1.0 - 0.6 * u);
        const double air = hiss.process(noise.next(), centre, 2.5) * 2.2;
        const double rumble = roar.process(noise.next(), 250.0) * 0.8;
        const double p = motor.advance(90.0 + 240.0 * u);
        const double buzz = 0.12 * (std::sin(p) + 0.5 * std::sin(2.0 * p));
        s[i] = static_cast<float>(env * (air + rumble + buzz));
    }
    return finish(s, 0.01, 0.2);
}

Samples explosion() {
    Samples s(sampleCount(1.7));
    Noise noise(0xB00Bu);
    LowPass body, body2;
    Phase sub;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double cutoff = 150.0 + 3500.0 * expDecay(t, 0.12);
        const float raw = noise.next();
        const double crack = body2.process(body.process(raw, cutoff), cutoff);
        const double boom = std::sin(sub.advance(38.0 + 40.0 * expDecay(t, 0.1)));
        const double env = expDecay(t, 0.35);
        s[i] = static_cast<float>(env * (2.2 * crack + 0.9 * boom * expDecay(t, 0.25)));
    }
    return finish(s, 0.003, 0.3, 3.0);
}

Samples missilePickup() {
    // A5 then E6: a bright fifth, struck twice like a chime.
    Samples s(sampleCount(0.75));
    const double second = 0.11;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double v = bell(t, 880.0, 0.35);
        if (t >= second) v += 1.1 * bell(t - second, 1318.5, 0.4);
        s[i] = static_cast<float>(v);
    }
    return finish(s, 0.002, 0.15);
}

Samples fastBallPickup() {
    // C6 E6 G6 C7 in quick succession on a soft square-ish tone.
    static const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    const double step = 0.055;
    Samples s(sampleCount(0.55));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double local = t - k * step;
            if (local < 0.0) break;
            const double hz = notes[k];
            const double p = 2.0 * pi * hz * local;
            const double tone = std::sin(p) + std::sin(3.0 * p) / 3.0 + std::sin(5.0 * p) / 8.0;
            const double env = std::min(1.0, local / 0.004) * expDecay(local, k == 3 ? 0.16 : 0.07);
            v += tone * env;
        }
        s[i] = static_cast<float>(v);
    }
    return finish(s, 0.002, 0.08);
}

// The sweeps are steady tones, loud for their peak: 4 dB lower keeps them
// level with the thuds and chimes (about -11 dBFS RMS).
constexpr double sweepPeak = 0.56;

Samples grow() { return finish(sweep(180.0, 720.0, 0.75, 0x6001u), 0.01, 0.08, 0.0, sweepPeak); }

Samples shrink() { return finish(sweep(720.0, 180.0, 0.75, 0x5001u), 0.01, 0.08, 0.0, sweepPeak); }

Samples fireworksLaunch() {
    Samples s(sampleCount(1.1));
    Phase whistle;
    Noise noise(0xF1E1u);
    BandPass hiss;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = 1100.0 * std::pow(2.3, u) * (1.0 + 0.006 * std::sin(2.0 * pi * 11.0 * t));
        const double env = std::min(1.0, u / 0.08) * (1.0 - 0.7 * u * u);
        const double tone = std::sin(whistle.advance(hz));
        const double air = hiss.process(noise.next(), 4000.0, 1.0) * 0.5 * (1.0 - u);
        s[i] = static_cast<float>(env * (0.8 * tone + air));
    }
    return finish(s, 0.01, 0.15, 0.0, fireworksPeak);
}

Samples fireworksExplode() {
    Samples s(sampleCount(1.6));
    Noise noise(0xC8AC1u);
    Noise timing(0x71AEu);
    LowPass blast;
    const int n = static_cast<int>(s.size());
    // The burst: filtered noise with a fast decay.
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        s[i] = static_cast<float>(1.5 * blast.process(noise.next(), 2500.0 * expDecay(t, 0.2) + 200.0) *
                                  expDecay(t, 0.09));
    }
    // The crackles: short Hann-windowed noise grains, dense at first and
    // thinning out as the sparks burn away.
    double t = 0.05;
    while (t < 1.45) {
        const int start = sampleCount(t);
        const int length = sampleCount(0.0015 + 0.003 * timing.uniform());
        const double level = (0.35 + 0.65 * timing.uniform()) * (1.0 - t / 1.6);
        for (int k = 0; k < length && start + k < n; ++k) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * pi * k / length);
            s[start + k] += static_cast<float>(level * w * noise.next());
        }
        t += 0.004 + 0.05 * timing.uniform() * (0.3 + t);
    }
    return finish(s, 0.002, 0.12, 2.5, fireworksPeak);
}

}  // namespace audiogen
