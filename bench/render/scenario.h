#pragma once
// The whole-program scenarios the frame-rate and allocation benchmarks time:
// a real Game (window, shader, textures, sound) put into one situation and
// then stepped exactly as the entry function steps it.

#include <string>

class Game;

enum class Scenario {
    Menus,      // the main menu over the orbiting background level
    Shared2,    // a 2-player match in the shared view
    Split4,     // a 4-player match in split screen, powerups on the level
    Tilt,       // Split4 held inside a tilt burst: the surface list recompiles every frame
    Fireworks,  // the end of a 2-player match with its fireworks
};

// Scenario by its command-line name ("menus", "shared2", "split4", "tilt",
// "fireworks"); false for any other name.
bool scenarioByName(const std::string& name, Scenario& out);
const char* scenarioName(Scenario s);

// Puts an initialised Game (after Game::init) into the scenario: chooses
// players, skins and the first shipped level and starts the match through
// Game::startMatch. False with a message in `error` when a level is missing.
bool setUpScenario(Game& game, Scenario s, std::string& error);

// One frame of the scenario: the scenario's own upkeep (balls kept rolling
// and in play, the tilt burst held open), then one menu or match step.
// Returns true when the step drew a frame (a match step longer than 0.1 s
// is dropped without drawing).
bool stepScenario(Game& game, Scenario s);

// A wall clock that moves 1/60 s a step, so the steps show the same moments
// of a scenario in every run however fast the machine draws them. Installed
// at `at` seconds, with the game's step timer set to it, before a scenario
// is set up (so every timer of the match runs on it); stays until
// stopSteadyClock().
void startSteadyClock(Game& game, double at);
void stopSteadyClock();
// Moves the steady clock on by one step, then steps the scenario.
bool stepScenarioSteadily(Game& game, Scenario s);
