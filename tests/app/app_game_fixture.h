#pragma once
// A Game built without a window (no init): Arena, players and cameras ready,
// so controls and cameras run without GL. Fonts come from the run directory.

#include <gtest/gtest.h>

#include <memory>

#include "gfx/clock.h"
#include "app/game.h"
#include "arena/arena.h"
#include "players/player.h"
#include "bodies/sphere.h"

class WindowlessGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        game->pauseOnFocusLoss = false;  // other tests' windows share the display
    }
    void TearDown() override { game.reset(); }

    // A match of n players on no level: balls on the ground, touching it.
    // A match of n people (no seat is the computer's).
    void startPlayers(int n) {
        game->menus.setNumPlayers(n);
        for (Seat& seat : game->menus.seats) seat = Seat{};
        game->startMatch(game->menus);
        for (auto& p : theArena->players) p->ball->onSurface = true;
    }

    Sphere& ball(int i) { return *theArena->players[i]->ball; }
    Player& player(int i) { return *theArena->players[i]; }

    std::unique_ptr<Game> game;
};
