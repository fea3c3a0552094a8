// Rondavex entry point: everything else lives in the game library.
#include "app/game.h"
#include "app/host_command.h"

int main(int argc, char** argv) {
    // The window-less match server opens no window, audio or GL.
    if (wantsHost(argc, argv)) return runHostCommand(argc, argv);
    Game game;
    game.init();
    for (;;) {
        while (!game.menuStep()) {
        }
        while (!game.matchStep()) {
        }
    }
}
