#pragma once
// The controls sheet: two columns of labels that do not react to the mouse,
// and "Back".

#include "menus/menu.h"

class InstructionsMenu : public Menu {
public:
    explicit InstructionsMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;
};
