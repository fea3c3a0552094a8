// Rondavex entry point: everything else lives in the game library.
#include "app/game.h"
#include "app/host_command.h"
#include "app/join_command.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The window-less match server opens no window, audio or GL.
    if (wantsHost(argc, argv)) return runHostCommand(argc, argv);
    std::string error;
    const std::optional<net::ClientConfig> join = parseJoinOptions(argc, argv, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Game game;
    game.init();
    if (join) game.joinOnline(*join);
    for (;;) {
        while (!game.menuStep()) {
        }
        while (!game.matchStep()) {
        }
    }
}
