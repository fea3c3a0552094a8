#pragma once
// The level list file: one "name || file path" entry per non-blank line.

#include <string>
#include <vector>

// Delimiter of the level list and end-of-section marker of level files.
inline const std::string levelMarker = "||";

struct LevelListEntry {
    std::string name;  // button label
    std::string file;  // level file path
};

// Appends the entries of `fileName` to `entries` (never clears it). Prints a
// progress line and, on failure, a report on stdout. True when the whole file
// was read without error.
bool loadLevelList(const std::string& fileName, std::vector<LevelListEntry>& entries);
