#pragma once
// Splits the cost of a match frame into its pieces (bench_render profile).

class Game;

// Draws `frames` frames of the running match piece by piece and prints the
// average time of each piece.
void profileFrames(Game& game, int frames);
