// Window events and the mouse on a screen drawn into a box of another size:
// clicks, hovers and drags in virtual-screen pixels, nothing on the bars;
// focus lost pauses a running match as the pause key does.
#include <SDL.h>

#include "app_game_fixture.h"
#include "support/keys.h"
#include "gfx/virtual_screen.h"
#include "gfx/window.h"
#include "menus/menu.h"
#include "support/gl_context.h"

namespace {

class WindowEventsTest : public WindowlessGameTest {
protected:
    void SetUp() override {
        // The mapping takes the window's size from the game window once one
        // is open (an earlier test of this process): the boxes below assume none.
        if (gameWindow()) GTEST_SKIP() << "a game window is open in this process";
        WindowlessGameTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        setCurrentScreenBox(ScreenBox{});
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        WindowlessGameTest::TearDown();
    }

    void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1) << SDL_GetError(); }

    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }

    void pushClick(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    void pushMotion(int x, int y, int dx, int dy, Uint32 buttons) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.state = buttons;
        push(e);
    }

    // The events pushed so far, taken without any per-step work.
    void takeEvents(bool inMatch) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) game->handleEvent(e, inMatch);
    }
};

// A 1920 x 1080 window without high DPI: the box is 1440 x 1080 from x = 240.
TEST_F(WindowEventsTest, ClicksLandInVirtualPixelsAndNotOnTheBars) {
    setCurrentScreenBox(screenBoxFor(1920, 1080));
    pushClick(100, 300);  // the left bar
    takeEvents(false);
    EXPECT_FALSE(game->clickPending) << "a click on a bar";
    pushClick(1800, 300);  // the right bar
    takeEvents(false);
    EXPECT_FALSE(game->clickPending) << "a click on a bar";

    pushClick(240 + 720, 270);  // the box's centre column, a quarter down
    takeEvents(false);
    ASSERT_TRUE(game->clickPending);
    EXPECT_EQ(game->clickX, 512);
    EXPECT_EQ(game->clickY, 192);
}

TEST_F(WindowEventsTest, HoverOnABarHighlightsNothing) {
    if (!GlContext::get().ok()) GTEST_SKIP() << GlContext::get().error();  // the buttons render text
    setCurrentScreenBox(screenBoxFor(1920, 1080));
    game->menus.showRoot();
    const Button& first = *game->menus.current->buttons[0];
    // The middle of the first button, in window pixels.
    const double s = 1.40625;
    pushMotion(static_cast<int>(240 + (first.x + first.width() / 2) * s),
               static_cast<int>((first.y + first.height() / 2) * s), 0, 0, 0);
    game->processEvents(false);
    EXPECT_EQ(game->menus.current->selected, 0);
    pushMotion(30, static_cast<int>((first.y + first.height() / 2) * s), 0, 0, 0);
    game->processEvents(false);
    EXPECT_EQ(game->menus.current->selected, -1) << "the mouse on the bar still highlights a button";
}

// Drags are in virtual pixels: 1440 window pixels across the box are 1024,
// and the fractions of small motions add up instead of being lost.
TEST_F(WindowEventsTest, DragsAreScaledToVirtualPixels) {
    setCurrentScreenBox(screenBoxFor(1920, 1080));
    startPlayers(2);
    for (int i = 0; i < 1440; ++i) pushMotion(600, 500, 1, 0, SDL_BUTTON_LMASK);
    takeEvents(true);
    EXPECT_EQ(game->dragX, 1024);
    for (int i = 0; i < 9; ++i) pushMotion(600, 500, 0, 5, SDL_BUTTON_RMASK);
    takeEvents(true);
    EXPECT_EQ(game->rightDragY, 32);  // 45 / 1.40625
}

TEST_F(WindowEventsTest, FocusLostPausesARunningMatchOnce) {
    game->pauseOnFocusLoss = true;  // as in the game: the fixture turns it off
    startPlayers(2);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    takeEvents(true);
    EXPECT_TRUE(game->paused);
    // Lost again while paused: still paused (the pause key resumes).
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    takeEvents(true);
    EXPECT_TRUE(game->paused);
    game->handleKeyDown(qwertyScancode(SDLK_p), SDLK_p);
    EXPECT_FALSE(game->paused);
}

TEST_F(WindowEventsTest, FocusLostInTheMenusOrAfterTheMatchDoesNotPause) {
    startPlayers(2);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    takeEvents(false);
    EXPECT_FALSE(game->paused) << "in the menus";
    theArena->matchOver = true;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    takeEvents(true);
    EXPECT_FALSE(game->paused) << "after the match";
}

TEST_F(WindowEventsTest, MinimisedOrHiddenUntilShownOrRestored) {
    for (Uint8 hide : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
        for (Uint8 show : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MAXIMIZED}) {
            pushWindowEvent(hide);
            takeEvents(false);
            EXPECT_TRUE(game->windowHidden);
            pushWindowEvent(show);
            takeEvents(false);
            EXPECT_FALSE(game->windowHidden);
        }
    }
}

}  // namespace
