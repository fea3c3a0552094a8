// Keyboard and joystick controls: pushes, fire directions, missile steering,
// key commands and the camera turn in split screen.
#include <SDL.h>

#include <cmath>

#include "app_game_fixture.h"
#include "gfx/view.h"
#include "powerups/missile.h"

namespace {

using ControlsTest = WindowlessGameTest;

// At a 5 ms step a full push is 0.45 long: one key is not enough to aim
// missiles (threshold 0.5), a diagonal (0.45 * sqrt 2 = 0.64) is.
TEST_F(ControlsTest, SharedPushAimsMissilesOnlyWhenLongerThanHalfAUnit) {
    startPlayers(2);
    frameTime = 0.005;
    game->heldKeys.set(0, PlayerControl::Up, true);
    game->applyControls();
    // The shared camera at (0, 50, 60) looks along -z.
    EXPECT_NEAR(ball(0).velocity.z, -0.45, 1e-6);
    EXPECT_NEAR(ball(0).velocity.x, 0.0, 1e-12);
    EXPECT_TRUE(game->fireDirections[0].isZero()) << "a 0.45 push must not aim";

    game->heldKeys.set(0, PlayerControl::Right, true);
    game->applyControls();
    EXPECT_NEAR(game->fireDirections[0].length(), 0.45 * std::sqrt(2.0), 1e-6);
    EXPECT_GT(game->fireDirections[0].x, 0.0);
    EXPECT_LT(game->fireDirections[0].z, 0.0);
    // Player 2's keys were not held: its ball and aim stay untouched.
    EXPECT_TRUE(ball(1).velocity.isZero());
    EXPECT_TRUE(game->fireDirections[1].isZero());
}

TEST_F(ControlsTest, BallOffTheGroundIsNotPushedAndFastBallsGetDoublePush) {
    startPlayers(2);
    frameTime = 0.01;  // push 0.9
    ball(0).onSurface = false;
    player(1).fast = true;
    game->heldKeys.set(0, PlayerControl::Up, true);
    game->heldKeys.set(1, PlayerControl::Up, true);
    game->applyControls();
    EXPECT_TRUE(ball(0).velocity.isZero());
    EXPECT_NEAR(ball(1).velocity.z, -1.8, 1e-6);
}

// Holding right Alt sends player 1's push to the missile, halved, and not to
// the ball.
TEST_F(ControlsTest, SteeringPushGoesToTheMissileAtHalfLength) {
    startPlayers(2);
    auto missile = std::make_unique<Missile>(Vec3(0.0, 2.0, 0.0));
    Missile& m = *missile;
    m.owner = &player(0);
    m.flying = true;
    m.velocity = Vec3(0.0, 0.0, -40.0);
    theArena->powerups.push_back(std::move(missile));

    frameTime = 0.005;  // push 0.45, steering 0.225 across the flight
    game->heldKeys.set(0, PlayerControl::Steer, true);
    game->heldKeys.set(0, PlayerControl::Right, true);
    game->applyControls();
    EXPECT_TRUE(ball(0).velocity.isZero()) << "the ball must not move while steering";
    // velocity becomes (0.225, 0, -40) rescaled to 40.
    EXPECT_NEAR(m.velocity.length(), 40.0, 1e-4);
    EXPECT_NEAR(m.velocity.x / -m.velocity.z, 0.225 / 40.0, 1e-6);
}

TEST_F(ControlsTest, JoystickAxisOffCentreKeepsPushingWithoutDeadZone) {
    startPlayers(2);
    game->numJoysticks = 1;
    game->joysticks.assign(1, JoystickState{});
    game->joysticks[0].axisY = -300;  // slightly forward
    frameTime = 0.01;
    game->applyControls();
    EXPECT_NEAR(ball(0).velocity.z, -0.9 * 300.0 / 32767.0, 1e-7);
}

TEST_F(ControlsTest, InsideViewKeysOnlyInSplitScreenAndOnlyForExistingPlayers) {
    startPlayers(2);
    game->handleKeyDown(SDLK_1);
    EXPECT_FALSE(player(0).insideView) << "split screen is off";
    game->splitScreen = true;
    game->handleKeyDown(SDLK_1);
    game->handleKeyDown(SDLK_2);
    game->handleKeyDown(SDLK_3);  // no third player: nothing happens
    game->handleKeyDown(SDLK_4);
    EXPECT_TRUE(player(0).insideView);
    EXPECT_TRUE(player(1).insideView);
    EXPECT_EQ(theArena->players.size(), 2u);
}

TEST_F(ControlsTest, PauseAndSplitScreenKeysAreDeadOnceTheMatchIsOver) {
    startPlayers(2);
    game->handleKeyDown(SDLK_p);
    EXPECT_TRUE(game->paused);
    game->handleKeyDown(SDLK_p);
    EXPECT_FALSE(game->paused);
    game->handleKeyDown(SDLK_m);
    EXPECT_TRUE(game->splitScreen);

    theArena->matchOver = true;
    game->handleKeyDown(SDLK_p);
    game->handleKeyDown(SDLK_m);
    game->handleKeyDown(SDLK_1);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(game->splitScreen);
    EXPECT_FALSE(player(0).insideView);
}

TEST_F(ControlsTest, ViewTuningKeysChangeFieldOfViewAndAspect) {
    startPlayers(2);
    game->handleKeyDown(SDLK_6);
    game->handleKeyDown(SDLK_6);
    game->handleKeyDown(SDLK_7);
    game->handleKeyDown(SDLK_8);
    EXPECT_DOUBLE_EQ(game->fovOffset, 1.0);
    EXPECT_DOUBLE_EQ(game->aspectFactor, 0.81);
}

// Escape leaves a running match at once; after the end it waits 5 s, and the
// fire and Alt keys then do the same.
TEST_F(ControlsTest, ReturnToMenuWaitsFiveSecondsAfterTheEnd) {
    startPlayers(2);
    currentTime = 100.0;
    game->handleKeyDown(SDLK_ESCAPE);
    EXPECT_TRUE(game->returnToMenu);

    game->returnToMenu = false;
    theArena->matchOver = true;
    game->matchEndTime = 100.0;
    currentTime = 104.5;
    game->handleKeyDown(SDLK_ESCAPE);
    game->handleKeyDown(SDLK_RCTRL);
    EXPECT_FALSE(game->returnToMenu);
    currentTime = 105.5;
    game->handleKeyDown(SDLK_LALT);
    EXPECT_TRUE(game->returnToMenu);
}

// Keyboard turning wraps yaw into 0..360; the joystick turn does not.
TEST_F(ControlsTest, KeyboardYawWrapsJoystickYawDoesNot) {
    startPlayers(2);
    game->splitScreen = true;
    game->updatePlayerCameras();
    frameTime = 2.0 / 90.0;  // 2 degrees per step

    game->playerCameras[0].yaw = 359.0f;
    game->heldKeys.set(0, PlayerControl::Right, true);
    game->applyControls();
    EXPECT_NEAR(game->playerCameras[0].yaw, 1.0f, 1e-4);
    game->heldKeys.set(0, PlayerControl::Right, false);
    game->heldKeys.set(0, PlayerControl::Left, true);
    game->applyControls();
    game->applyControls();
    EXPECT_NEAR(game->playerCameras[0].yaw, 357.0f, 1e-4);
    game->heldKeys.set(0, PlayerControl::Left, false);

    game->numJoysticks = 1;
    game->joysticks.assign(1, JoystickState{});
    game->joysticks[0].axisX = 32767;
    game->playerCameras[0].yaw = 359.0f;
    game->applyControls();
    EXPECT_NEAR(game->playerCameras[0].yaw, 361.0f, 1e-4);
}

// Split screen: up rolls the ball along the camera heading, and the fire
// direction follows where the camera looks.
TEST_F(ControlsTest, SplitScreenUpRollsAlongTheCameraHeadingAndAimsThere) {
    startPlayers(2);
    game->splitScreen = true;
    game->playerCameras[0].yaw = 90.0f;  // camera west of the ball, looking east (+x)
    game->updatePlayerCameras();
    frameTime = 0.01;
    game->heldKeys.set(0, PlayerControl::Up, true);
    game->applyControls();
    EXPECT_NEAR(ball(0).velocity.x, 0.9, 1e-5);
    EXPECT_NEAR(ball(0).velocity.z, 0.0, 1e-5);
    EXPECT_GT(game->fireDirections[0].x, 9.0);
    EXPECT_DOUBLE_EQ(game->fireDirections[0].y, 0.0);
}

SDL_Event joyButton(int32_t which, uint8_t button) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.which = which;
    e.jbutton.button = button;
    e.jbutton.state = SDL_PRESSED;
    return e;
}

// Events of a joystick that was not opened at start, or of a button number the
// joystick does not have, are ignored; known ones reach the controls.
TEST_F(ControlsTest, JoystickEventsOfUnknownDevicesOrButtonsAreIgnored) {
    startPlayers(2);
    game->numJoysticks = 1;
    game->joysticks.assign(1, JoystickState{});
    game->joysticks[0].buttonCount = 3;
    game->joysticks[0].buttons.assign(3, 0);
    game->joystickIds = {7};
    game->joystickHandles = {nullptr};
    game->splitScreen = true;

    game->handleEvent(joyButton(8, 2), true);   // unknown instance id
    game->handleEvent(joyButton(7, 200), true); // no such button
    EXPECT_FALSE(player(0).insideView);
    EXPECT_EQ(game->joysticks[0].buttons, std::vector<uint8_t>({0, 0, 0}));

    game->handleEvent(joyButton(7, 2), true);   // inside-view button of player 1
    EXPECT_TRUE(player(0).insideView);
    EXPECT_EQ(game->joysticks[0].buttons[2], 1);

    SDL_Event axis{};
    axis.type = SDL_JOYAXISMOTION;
    axis.jaxis.which = 9;
    axis.jaxis.axis = 1;
    axis.jaxis.value = 1234;
    game->handleEvent(axis, true);
    EXPECT_EQ(game->joysticks[0].axisY, 0);
    axis.jaxis.which = 7;
    game->handleEvent(axis, true);
    EXPECT_EQ(game->joysticks[0].axisY, 1234);
}

}  // namespace

namespace {

// SDL repeats a held key; the toggles must see one press only.
TEST_F(ControlsTest, RepeatedKeyPressesOfAHeldKeyAreIgnored) {
    startPlayers(2);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_m;
    game->handleEvent(e, true);
    e.key.repeat = 1;
    game->handleEvent(e, true);
    game->handleEvent(e, true);
    EXPECT_TRUE(game->splitScreen);
    // Key presses in the menus are ignored altogether.
    e.key.repeat = 0;
    game->handleEvent(e, false);
    EXPECT_TRUE(game->splitScreen);
}

}  // namespace

namespace {

// Inside view with a missile flying and the steer control held: the view is
// the missile's, up and down do nothing, left and right steer across its
// heading.
TEST_F(ControlsTest, MissileViewSteersOnlySidewaysAndSeesFromTheMissile) {
    startPlayers(2);
    game->splitScreen = true;
    game->updatePlayerCameras();
    player(0).insideView = true;
    auto missile = std::make_unique<Missile>(Vec3(0.0, 2.0, 0.0));
    Missile& m = *missile;
    m.owner = &player(0);
    m.flying = true;
    m.position = Vec3(3.0, 4.0, 5.0);
    m.velocity = Vec3(40.0, 0.0, 0.0);
    theArena->powerups.push_back(std::move(missile));
    game->heldKeys.set(0, PlayerControl::Steer, true);
    frameTime = 0.01;

    game->heldKeys.set(0, PlayerControl::Up, true);
    game->applyControls();
    EXPECT_EQ(m.velocity, Vec3(40.0, 0.0, 0.0)) << "up must not steer in the missile view";
    EXPECT_TRUE(ball(0).velocity.isZero());

    game->heldKeys.set(0, PlayerControl::Up, false);
    game->heldKeys.set(0, PlayerControl::Right, true);
    game->applyControls();
    // side = velocity x up = (0, 0, 40) resized to 0.9, halved for the missile.
    EXPECT_NEAR(m.velocity.z / m.velocity.x, 0.45 / 40.0, 1e-6);
    EXPECT_TRUE(ball(0).velocity.isZero());

    game->viewIndex = 0;
    EXPECT_EQ(eyePosition(), m.position);
    Vec3 from, to;
    bool missileView = false;
    game->playerViewCamera(0, from, to, missileView);
    EXPECT_TRUE(missileView);
    EXPECT_EQ(from, m.position);
}

// Key, player it drives, control: every key of the match's table, and keys
// that drive nothing.
TEST(KeyBindings, EachMatchKeyDrivesItsPlayersControl) {
    const struct {
        int32_t key;
        int player;
        PlayerControl control;
    } bound[] = {
        {SDLK_UP, 0, PlayerControl::Up},        {SDLK_DOWN, 0, PlayerControl::Down},
        {SDLK_LEFT, 0, PlayerControl::Left},    {SDLK_RIGHT, 0, PlayerControl::Right},
        {SDLK_RCTRL, 0, PlayerControl::Fire},   {SDLK_RALT, 0, PlayerControl::Steer},
        {SDLK_w, 1, PlayerControl::Up},         {SDLK_s, 1, PlayerControl::Down},
        {SDLK_a, 1, PlayerControl::Left},       {SDLK_d, 1, PlayerControl::Right},
        {SDLK_LCTRL, 1, PlayerControl::Fire},   {SDLK_LALT, 1, PlayerControl::Steer},
        {SDLK_1, 0, PlayerControl::InsideView}, {SDLK_4, 3, PlayerControl::InsideView},
    };
    for (const auto& c : bound) {
        const std::optional<KeyBinding> b = findKeyBinding(c.key);
        ASSERT_TRUE(b.has_value()) << SDL_GetKeyName(c.key);
        EXPECT_EQ(b->player, c.player) << SDL_GetKeyName(c.key);
        EXPECT_EQ(b->control, c.control) << SDL_GetKeyName(c.key);
    }
    for (int32_t key : {SDLK_p, SDLK_m, SDLK_f, SDLK_ESCAPE, SDLK_0, SDLK_5, SDLK_e})
        EXPECT_FALSE(findKeyBinding(key).has_value()) << SDL_GetKeyName(key);
}

// A release clears only the held control of the key's own player.
TEST_F(ControlsTest, ReleasingAKeyClearsItsHeldControl) {
    startPlayers(2);
    game->handleKeyDown(SDLK_UP);
    game->handleKeyDown(SDLK_w);
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_UP;
    game->handleEvent(up, true);
    EXPECT_FALSE(game->heldKeys.isHeld(0, PlayerControl::Up));
    EXPECT_TRUE(game->heldKeys.isHeld(1, PlayerControl::Up));
}

}  // namespace
