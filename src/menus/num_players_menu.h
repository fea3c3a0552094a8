#pragma once
// Choice of 2, 3 or 4 players; from "Host Game" the seats of the hosted
// match, with how many of them this machine's players take (1 or 2).

#include <string>

#include "menus/menu.h"

class NumPlayersMenu : public Menu {
public:
    explicit NumPlayersMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;

    int32_t localPlayersIndex = -1;  // hosting only: "Players on this machine: N"
    int32_t backIndex = -1;

private:
    void showLocalPlayers();
    std::string localPlayersText() const;
};
