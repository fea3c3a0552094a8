#include "app/game.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "gfx/clock.h"
#include "gfx/window.h"
#include "gfx/shader.h"
#include "arena/arena.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "levels/level_data.h"
#include "menus/menu.h"
#include "net/client_session.h"

Game* theGame = nullptr;

namespace {
constexpr double longestStep = 0.1;        // seconds; a longer match step is dropped whole
constexpr double returnDelay = 5.0;        // seconds after a match end before controls leave it
const Vec3 sharedCameraStart(0.0, 50.0, 60.0);
const Vec3 endOfMatchCamera(0.0, 0.0, 15.0);
const char* const menuMusic = "resources/cool.mid";
const char* const menuBackground = "levels/menu_background.txt";
}  // namespace

Game::Game() {
    // sound, menus and hud are constructed as members, in that order.
    theSound = &sound;
    camForward = Vec3();
    camRight = Vec3();
    theGame = this;
    setViewSource(this);
    lastStepTime = wallClock();
    lastFpsTime = lastStepTime;
    framesSinceFps = 0;
    fullscreen = false;
    frameTime = 0.0;
    arenaOwner = std::make_unique<Arena>();
    theArena = arenaOwner.get();
    hud.show(&arenaOwner->players);
    fovOffset = 0.0;
    aspectFactor = 0.8;
    viewIndex = -1;
    shaderProgram = 0;
    matchEndTime = 0.0;

    // The parts of resetToMenu that need neither window nor audio device.
    resetMatchState();
    connectOnlineHooks();
}

Game::~Game() {
    if (theArena == arenaOwner.get()) theArena = nullptr;
    if (theGame == this) theGame = nullptr;
    if (currentViewSource() == this) setViewSource(nullptr);
    if (theSound == &sound) theSound = nullptr;
}

void Game::init() {
    initVideo();
    shaderProgram = buildShaderProgram();
    theArena->skyBox.loadDefault();
    menus.showRoot();
    changeMusic(menuMusic);
    loadMenuBackground();
}

// Input cleared, shared camera placed, HUD emptied, Arena reset: everything
// of the return to the menus that needs neither the window nor the audio device.
void Game::resetMatchState() {
    heldKeys.clear();
    dragX = dragY = rightDragY = 0;
    clickPending = false;
    clickX = clickY = 0;
    mouseX = mouseY = 0;

    eye = sharedCameraStart;
    paused = false;
    splitScreen = false;
    updateCameraAxes();
    target = Vec3();

    hud.setup(0);
    hud.deleteWinnerText();
    returnToMenu = false;
    theArena->reset();
    matchOverSeen = false;
}

void Game::resetToMenu() {
    onlineClient.reset();  // leaving an online match leaves its host
    resetMatchState();
    menus.showRoot();
    changeMusic(menuMusic);
}

void Game::loadMenuBackground() {
    // The record is used whether or not the file read cleanly.
    auto level = std::make_unique<LevelData>();
    level->load(menuBackground);
    theArena->loadLevel(*level);
}

bool Game::menuStep() {
    const double sample = wallClock();
    frameTime = sample - lastStepTime;
    lastStepTime = wallClock();

    orbitCamera(static_cast<float>(frameTime * 5.0));
    drawMenuFrame();
    processEvents(false);
    menus.frame();

    if (onlineClient) {
        if (!onlineMenuStep()) return false;
        eye = sharedCameraStart;
        updateCameraAxes();
        return true;
    }
    if (menus.current) return false;

    startMatch(menus);
    eye = sharedCameraStart;
    updateCameraAxes();
    return true;
}

bool Game::matchStep() {
    currentTime = wallClock();
    if (currentTime - lastFpsTime > 1.0) {
        char caption[32];
        std::snprintf(caption, sizeof caption, "%d FPS", framesSinceFps);
        setWindowCaption(caption);
        lastFpsTime = currentTime;
        framesSinceFps = 0;
    }
    frameTime = currentTime - lastStepTime;
    lastStepTime = currentTime;
    if (frameTime > longestStep) return false;

    processEvents(true);

    if (!matchOverSeen && theArena->matchOver) {
        splitScreen = false;
        onMatchOver();
        matchEndTime = currentTime;
        matchOverSeen = true;
    }

    // Drawing runs once per view, and draw-time animations advance by
    // frameTime in each.
    if (splitScreen && !theArena->players.empty()) {
        frameTime = frameTime / static_cast<double>(theArena->players.size());
    }

    drawMatchFrame();
    framesSinceFps += 1;

    if (returnToMenu) {
        resetToMenu();
        loadMenuBackground();
        return true;
    }
    return false;
}

void Game::processEvents(bool inMatch) {
    dragX = 0;
    dragY = 0;
    rightDragY = 0;

    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event, inMatch);

    if (inMatch && onlineClient) {
        onlineMatchStep();
        return;
    }
    if (inMatch) {
        if (!theArena->matchOver) {
            if (!paused) {
                applyControls();
                theArena->update();
            }
            if (splitScreen) {
                updatePlayerCameras();
            } else {
                updateSharedCamera();
            }
        } else {
            orbitCamera(static_cast<float>(frameTime * 10.0));
            theArena->update();
        }
        return;
    }

    if (clickPending) {
        menus.click(clickX, clickY);
        clickPending = false;
    }
    if (menus.current) menus.hover(mouseX, mouseY);
}

void Game::handleEvent(const SDL_Event& event, bool inMatch) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // A held key reports one press, as without key repeat: the
            // toggles (pause, split screen, full screen) must not flicker.
            if (inMatch && !event.key.repeat) handleKeyDown(event.key.keysym.sym);
            // In the menus only the screens that take keys (the address entry) see them.
            if (!inMatch) menus.keyPressed(event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            if (!inMatch) menus.textEntered(event.text.text);
            break;
        case SDL_KEYUP:
            if (std::optional<KeyBinding> b = findKeyBinding(event.key.keysym.sym))
                heldKeys.set(b->player, b->control, false);
            break;
        case SDL_MOUSEMOTION:
            mouseX = static_cast<uint16_t>(event.motion.x);
            mouseY = static_cast<uint16_t>(event.motion.y);
            if (event.motion.state & SDL_BUTTON_LMASK) {
                dragX += event.motion.xrel;
                dragY += event.motion.yrel;
            }
            if (event.motion.state & SDL_BUTTON_RMASK) rightDragY += event.motion.yrel;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                clickPending = true;
                clickX = static_cast<int16_t>(event.button.x);
                clickY = static_cast<int16_t>(event.button.y);
            }
            break;
        case SDL_JOYAXISMOTION: {
            const int j = joystickIndexOf(event.jaxis.which);
            if (j < 0) break;
            if (event.jaxis.axis == 0) {
                joysticks[j].axisX = event.jaxis.value;
            } else {
                joysticks[j].axisY = event.jaxis.value;
            }
            break;
        }
        case SDL_JOYBUTTONDOWN: {
            const int j = joystickIndexOf(event.jbutton.which);
            // Only joysticks opened at start, and only buttons they have.
            if (j < 0 || event.jbutton.button >= joysticks[j].buttonCount) break;
            joysticks[j].buttons[event.jbutton.button] = 1;
            if (!inMatch) break;
            if (theArena->matchOver) {
                requestReturnToMenu();
            } else if (j < static_cast<int>(theArena->players.size())) {
                handleJoyButton(event.jbutton.button, j);
            }
            break;
        }
        case SDL_JOYBUTTONUP: {
            const int j = joystickIndexOf(event.jbutton.which);
            if (j < 0 || event.jbutton.button >= joysticks[j].buttonCount) break;
            joysticks[j].buttons[event.jbutton.button] = 0;
            break;
        }
        case SDL_QUIT:
            // Closing the window is a normal way to quit, like "Quit".
            shutdownSdl();
            std::exit(0);
        default:
            break;
    }
}

void Game::startMatch(MenuState& choices) {
    theArena->clearPlayers();
    for (int i = 0; i < choices.numPlayers; ++i) theArena->addPlayer(i);
    hud.setup(choices.numPlayers);
    if (choices.selectedLevel) theArena->loadLevel(*choices.selectedLevel);

    fireDirections.assign(static_cast<size_t>(choices.numPlayers), Vec3());
    playerCameras.assign(static_cast<size_t>(choices.numPlayers), PlayerCamera{});

    for (int i = 0; i < choices.numPlayers && i < static_cast<int>(theArena->players.size()); ++i) {
        Sphere& ball = *theArena->players[i]->ball;
        if (i < static_cast<int>(choices.skins.size())) ball.skin = choices.skins[i];
        // The lists were built with the previous skin.
        ball.releaseDisplayLists();
    }
}

void Game::onMatchOver() {
    const int w = theArena->winner;
    if (w != -1 && w >= 0 && w < static_cast<int>(theArena->players.size())) {
        theArena->players[w]->ball->setPosition(Vec3());
        hud.prepareWinnerText(w);
    }
    eye = endOfMatchCamera;
}

void Game::requestReturnToMenu() {
    if (currentTime - matchEndTime > returnDelay) {
        splitScreen = false;
        returnToMenu = true;
    }
}
