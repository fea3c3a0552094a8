/*
 * Turns a skin's texture id into its image file name through the texture table, and uses that to
 * deal distinct skins to players in index order.
 */
#include "app/skin_names.h"

#include <algorithm>

#include "gfx/textures.h"
#include "menus/ball_selection_menu.h"

std::string skinFileName(const Skin& skin) {
    for (int i = 0; i < textureCount; ++i) {
        // A negative id is rejected first, as the cast would wrap it to a large unsigned value.
        if (skin.texture < 0 || static_cast<uint32_t>(skin.texture) != textures[i]) continue;
        const std::string file = textureFiles[i];
        const size_t slash = file.rfind('/');
        return slash == std::string::npos ? file : file.substr(slash + 1);
    }
    return "";
}

std::vector<Skin> skinsByFileName(const std::array<std::string, settings_limits::maxPlayers>& names, int players) {
    const std::vector<Skin> all = BallSelectionMenu::skinList();
    std::vector<bool> taken(all.size(), false);
    std::vector<Skin> chosen;
    for (int p = 0; p < players; ++p) {
        size_t pick = all.size();
        if (p < static_cast<int>(names.size()) && !names[p].empty()) {
            for (size_t k = 0; k < all.size(); ++k)
                if (!taken[k] && skinFileName(all[k]) == names[p]) pick = k;
        }
        // This fallback can take a skin that a later player names: if player 0 has no name and
        // gets skin 0, player 1 naming skin 0 gets skin 1.
        if (pick == all.size()) pick = std::find(taken.begin(), taken.end(), false) - taken.begin();
        if (pick == all.size()) {
            chosen.push_back(Skin{});  // more players than skins
            continue;
        }
        taken[pick] = true;
        chosen.push_back(all[pick]);
    }
    return chosen;
}
