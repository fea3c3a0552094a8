#include "menus/root_menu.h"

#include <SDL.h>

#include <cstdlib>

#include "gfx/window.h"
#include "menus/instructions_menu.h"
#include "menus/join_game_menu.h"
#include "menus/num_players_menu.h"

void RootMenu::enter() {
    int32_t y = 180;
    for (const char* label : {"New Game", "Join Game", "Controls", "Quit"}) {
        const TextButton& b = addCentredTextButton(label, y);
        y += b.height() + 8;
    }
    setHeading("Main Menu");
}

NextMenu RootMenu::onButton(int32_t index) {
    switch (index) {
        case 0:
            return NextMenu::moveTo(std::make_unique<NumPlayersMenu>(menuState));
        case 1:
            return NextMenu::moveTo(std::make_unique<JoinGameMenu>(menuState));
        case 2:
            return NextMenu::moveTo(std::make_unique<InstructionsMenu>(menuState));
        case 3:
            shutdownSdl();
            std::exit(0);
        default:
            return NextMenu::stayHere();
    }
}
