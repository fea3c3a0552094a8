#pragma once
// Ball skins named by their image file, as the settings file keeps them.

#include <array>
#include <string>
#include <vector>

#include "bodies/skin.h"
#include "settings/settings.h"

// The file name of a skin's image ("earth.png"); "" for no skin of the table.
std::string skinFileName(const Skin& skin);

// One skin per player for `players` players: the named one where it exists
// and no earlier player has it, else the first free skin in menu order.
std::vector<Skin> skinsByFileName(const std::array<std::string, settings_limits::maxPlayers>& names, int players);
