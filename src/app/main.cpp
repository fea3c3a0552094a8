// Rondavex entry point: everything else lives in the game library.
#include "app/game.h"

int main(int, char**) {
    Game game;
    game.init();
    for (;;) {
        while (!game.menuStep()) {
        }
        while (!game.matchStep()) {
        }
    }
}
