#include "levels/level_data.h"

bool LevelData::load(const std::string&) { return false; }
