#pragma once
// Pixel-for-pixel checks that the drawing shortcuts taken for speed show
// exactly what the plain drawing shows (bench_render verify). Every match
// or menu check steps its scenario on a steady clock from a seeded random
// generator and draws the two pictures of a moment with no time passing and
// the generator seeded alike, so the two differ only by the shortcut and
// every run looks at the same moments.

class Game;

// Renders each shipped level's sky from several directions both ways (and
// the plain way twice) and compares the read-back pixels; prints each case
// and returns the number of cases where the plain way does not repeat
// itself, a channel differs by more than one level or more than 0.1 % of
// the pixels differ at all.
int verifySkyShortcut(Game& game);

// Draws every moment of every benchmark scenario twice the same way, with
// the game's shortcuts, and returns the number of moments where any pixel
// differs: the other checks mean something only while this finds none.
int verifyRepeatable(Game& game);

// Draws match frames (split screen, then the shared view) with every ball
// face and with back faces culled and compares them; returns the number of
// frames where a channel differs by more than two levels or more than
// 0.01 % of the pixels differ.
int verifyBallCulling(Game& game);

// Draws the same match frames as verifyBallCulling with every body drawn and
// with the bodies no view shows skipped (their state only set); returns the
// number of frames where any pixel differs.
int verifyViewCulling(Game& game);

// Draws frames of every benchmark scenario (menus, shared2, split4, tilt,
// fireworks) through the specialised shader programs and through the one
// general program and compares them; returns the number of frames where a
// channel differs by more than one level or more than 0.01 % of the pixels
// differ.
int verifySpecialisedPrograms(Game& game);
