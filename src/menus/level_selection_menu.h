#pragma once
// One button per entry of "levels/levels.txt", then "Back".

#include <cstdint>
#include <vector>

#include "levels/level_list.h"
#include "menus/menu.h"

class LevelSelectionMenu : public Menu {
public:
    explicit LevelSelectionMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;

    std::vector<LevelListEntry> levels;
    int32_t backIndex = -1;
};
