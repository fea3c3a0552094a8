#pragma once
// The controls sheet: two columns of labels that do not react to the mouse,
// "Back", and "More Controls" to a second page with the keys of players 3
// and 4, the game controllers' buttons by their letters, the joysticks'
// raw numbers and the menus' keys.

#include "menus/menu.h"

class InstructionsMenu : public Menu {
public:
    explicit InstructionsMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;
};

class MoreControlsMenu : public Menu {
public:
    explicit MoreControlsMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    // "Back" returns to the first page.
    NextMenu onButton(int32_t index) override;
};
