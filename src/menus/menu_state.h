#pragma once
// The players' choices made in the menus and the screen now shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bodies/skin.h"
#include "levels/level_data.h"
#include "net/protocol.h"
#include "presentation/font_manager.h"

class Menu;
struct NextMenu;

// What the online screens ask of the game, which owns the network session.
struct OnlineHooks {
    // Starts joining the host at `address` ("name" or "name:port") with one
    // player of skin index `skin`; false with `error` when it cannot start.
    std::function<bool(const std::string& address, int skin, std::string& error)> join;
    // The host's lobby while joined (null before the host has sent one).
    std::function<const net::Lobby*()> lobby;
    // The seats this machine holds.
    std::function<std::vector<uint8_t>()> ownSeats;
    // "" while the session lasts; otherwise why it ended.
    std::function<std::string()> endMessage;
    std::function<void()> leave;
};

class MenuState {
public:
    MenuState();
    ~MenuState();
    MenuState(const MenuState&) = delete;
    MenuState& operator=(const MenuState&) = delete;

    // A new main menu becomes the current screen; renders the title.
    void showRoot();
    // Gives a left click at window position (x, y) to the current screen;
    // true when the screen changed (current may then be empty: menus done).
    bool click(int32_t x, int32_t y);
    // A key press, typed text and the per-frame call, for the current screen.
    bool keyPressed(int32_t key);
    void textEntered(const std::string& text);
    bool frame();
    // Highlights the button under the mouse.
    void hover(int32_t x, int32_t y);
    // Heading and buttons of the current screen.
    void drawCurrent();
    // The title above every screen (the menu frame draws it before the screen).
    void drawTitle();
    // n players, each with an empty skin (texture -1).
    void setNumPlayers(int32_t n);

    int32_t numPlayers = 0;
    std::vector<Skin> skins;
    std::unique_ptr<LevelData> selectedLevel;
    std::unique_ptr<Menu> current;
    FontManager titleFont;
    TextTexture titleText;
    int32_t titleX = 0;
    int32_t titleY = 0;
    OnlineHooks online;

private:
    bool follow(NextMenu answer);
};
