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

}  // namespace audiogen
