#pragma once
// "Join Game": the host's address, typed (Backspace deletes, Return joins,
// Escape goes back) or picked from the hosts joined last, and how many
// players this machine brings (1 or 2); then the lobby.

#include <string>
#include <vector>

#include "menus/lobby_rows.h"
#include "menus/menu.h"
#include "net/protocol.h"

class JoinGameMenu : public Menu {
public:
    explicit JoinGameMenu(MenuState* state, std::string message = {});
    void enter() override;
    NextMenu onButton(int32_t index) override;
    NextMenu onKey(int32_t key) override;
    bool takesTyping() const override { return true; }
    void onText(const std::string& text) override;

    std::string address;                // as typed
    std::vector<std::string> recent;    // one button each, after the field
    static constexpr size_t longestAddress = 64;

private:
    NextMenu join();
    void showAddress();
    void showLocalPlayers();
    std::string localPlayersText() const;
    std::string message_;  // why the last try ended, shown under the field
    int32_t playersIndex_ = -1;  // "Players on this machine: N"
    int32_t joinIndex_ = -1;
    int32_t backIndex_ = -1;
};

// The lobby of the joined host: every seat, its machine and its skin, until
// the host starts its match (the menus then end) or the session ends. This
// machine's players change their skins with "<" and ">" beside their seats.
class OnlineLobbyMenu : public Menu {
public:
    explicit OnlineLobbyMenu(MenuState* state) : Menu(state) {}
    void enter() override;
    NextMenu onButton(int32_t index) override;
    NextMenu onKey(int32_t key) override;
    NextMenu onFrame() override;

    // The screen's lines for the lobby as it is now.
    std::vector<std::string> lines() const;

    std::vector<SkinArrows> arrows;  // one per local player

private:
    void rebuild();
    std::vector<std::string> shown_;
};
