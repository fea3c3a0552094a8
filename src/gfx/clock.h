#pragma once
// Frame timing shared by every subsystem, and the one seam for the wall clock.

// Simulated seconds of the current step; set at the start of every step.
extern double frameTime;
// Wall-clock seconds sampled at the start of every match step.
extern double currentTime;

// Wall-clock time in seconds: whole seconds of the system clock plus
// milliseconds * 0.001. Every timer in the game reads the clock through here.
double wallClock();

// Tests replace the clock with a function of their own; nullptr restores the
// system clock.
using WallClockSource = double (*)();
void setWallClockSource(WallClockSource source);
