#include "menus/num_players_menu.h"

#include <string>

#include "menus/ball_selection_menu.h"
#include "menus/menu_state.h"
#include "menus/root_menu.h"

namespace {
constexpr int32_t fewestPlayers = 2;
constexpr int32_t playerChoices = 3;  // 2, 3 or 4 players
}  // namespace

void NumPlayersMenu::enter() {
    int32_t y = 180;
    for (int32_t k = 0; k < playerChoices; ++k) {
        const TextButton& b = addCentredTextButton(std::to_string(k + fewestPlayers) + " Player" + "s", y);
        y += b.height() + 8;
    }
    addCentredTextButton("Back", y);
    setHeading("Select Number Of Players:");
}

NextMenu NumPlayersMenu::onButton(int32_t index) {
    if (index >= 0 && index < playerChoices) {
        menuState->setNumPlayers(index + fewestPlayers);
        return NextMenu::moveTo(std::make_unique<BallSelectionMenu>(menuState, 0));
    }
    if (index == playerChoices) return NextMenu::moveTo(std::make_unique<RootMenu>(menuState));
    return NextMenu::stayHere();
}
