#include "levels/level_list.h"

bool loadLevelList(const std::string&, std::vector<LevelListEntry>&) { return false; }
