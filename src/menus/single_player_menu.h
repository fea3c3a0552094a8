#pragma once
// One person against the computer: the skill of the computer players and
// how many of them (1 to 3); then the person's skin and the level.

#include "menus/menu.h"

class SinglePlayerMenu : public Menu {
public:
    explicit SinglePlayerMenu(MenuState* state) : Menu(state) {}
    // "Skill: <skill>", "1 Opponent", "2 Opponents", "3 Opponents", "Back".
    void enter() override;
    NextMenu onButton(int32_t index) override;

    static constexpr int32_t skillIndex = 0;
    static constexpr int32_t backIndex = 4;

private:
    TextButton* skillButton = nullptr;
    void showSkill();
};
