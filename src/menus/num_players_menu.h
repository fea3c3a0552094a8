#pragma once
// Choice of 2, 3 or 4 players.

#include "menus/menu.h"

class NumPlayersMenu : public Menu {
public:
    explicit NumPlayersMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;
};
