#pragma once
// Pixel-for-pixel checks that the drawing shortcuts taken for speed show
// exactly what the plain drawing shows (bench_render verify).

class Game;

// Renders each shipped level's sky from several directions both ways and
// compares the read-back pixels; prints each case and returns the number of
// cases where a channel differs by more than one level or more than 0.1 %
// of the pixels differ at all.
int verifySkyShortcut(Game& game);

// Draws match frames (split screen, then the shared view) with every ball
// face and with back faces culled and compares them; returns the number of
// frames where a channel differs by more than two levels or more than
// 0.01 % of the pixels differ. Starts a 4-player match in `game`.
int verifyBallCulling(Game& game);

// Draws the same match frames as verifyBallCulling with every body drawn and
// with the bodies no view shows skipped (their state only set); returns the
// number of frames where any pixel differs. Starts a new 4-player match in
// `game`, from the menus.
int verifyViewCulling(Game& game);

// Draws frames of every benchmark scenario (menus, shared2, split4, tilt,
// fireworks) through the specialised shader programs and through the one
// general program and compares them; returns the number of frames where a
// channel differs by more than one level or more than 0.01 % of the pixels
// differ. Ends with the game back in the menus.
int verifySpecialisedPrograms(Game& game);
