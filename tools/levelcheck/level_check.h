#pragma once
// The checks rondavex-levelcheck runs. Each prints the game's own reports
// (level list reports on stdout, level file reports on stderr) plus the
// checker's own findings on stderr, and answers whether the file passed.

#include <string>

// Reads a level file as the game does. A sky image that cannot be loaded is
// only a warning to the game, but a level author wants to know: it fails the
// check. With `needSpawnPoints` the level must also hold the four spawn
// points a match needs. A surface without area is reported as a warning
// with its line number; it does not fail the check.
bool checkLevelFile(const std::string& fileName, bool needSpawnPoints);

// Reads a level list as the level selection screen does. With `withLevels`
// every level it names (those before a bad line included, as the screen
// offers them) is checked with checkLevelFile(file, true), and a list that
// names no level fails. `filesChecked` and `filesFailed` count every file read.
bool checkLevelList(const std::string& fileName, bool withLevels, int& filesChecked, int& filesFailed);
