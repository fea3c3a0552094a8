#pragma once
// The nine sound effects of the game, each a pure function of fixed seeds.

#include "synth.h"

namespace audiogen {

Samples ballCollision();    // soft low thud of two balls meeting
Samples missileLaunch();    // rising whoosh
Samples explosion();        // noisy boom with a long rumble
Samples missilePickup();    // two-note metallic chime
Samples fastBallPickup();   // quick bright upward arpeggio
Samples grow();             // upward sweep
Samples shrink();           // downward sweep
Samples fireworksLaunch();  // rising whistle with hiss
Samples fireworksExplode(); // burst followed by crackles

// Peak level of the effects, of full scale (about -1 dBFS); the steady
// sweeps sit lower.
constexpr double effectPeak = 0.89;

// The fireworks overlap by the dozen at the end of a match (about three
// launches a second, each ringing 1-2 s): 13 dB under the other effects
// (-14 dBFS peak) keeps that crowd, with the victory tune, below full scale.
constexpr double fireworksPeak = 0.20;

}  // namespace audiogen
