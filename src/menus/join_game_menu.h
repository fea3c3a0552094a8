#pragma once
// "Join Game": the host's address, typed (Backspace deletes, Return joins,
// Escape goes back) or picked from the hosts joined last or from the hosts
// answering on the local network (a click or a pad joins one; the arrows
// move to one and put its address in the field), and how many players this
// machine brings (1 or 2); then the lobby.

#include <string>
#include <vector>

#include "menus/lobby_rows.h"
#include "menus/menu.h"
#include "net/lan_discovery.h"
#include "net/protocol.h"

class JoinGameMenu : public Menu {
public:
    explicit JoinGameMenu(MenuState* state, std::string message = {});
    void enter() override;
    NextMenu onButton(int32_t index) override;
    NextMenu onKey(int32_t key) override;
    bool takesTyping() const override { return true; }
    void onText(const std::string& text) override;
    NextMenu onFrame() override;

    // The line of a host of the LAN list.
    static std::string lanLine(const net::LanHost& host);

    std::string address;                // as typed
    std::vector<std::string> recent;    // one button each, after the field
    std::vector<net::LanHost> lan;      // the LAN list as shown
    static constexpr size_t longestAddress = 64;
    static constexpr size_t lanListLength = 5;  // hosts shown at most (the screen holds no more)

private:
    NextMenu join();
    NextMenu moveToHost(MenuDirection direction);
    void build();
    void showAddress();
    void showLocalPlayers();
    std::string localPlayersText() const;
    // The address a host button stands for; "" for any other button.
    std::string hostAddressOf(int32_t index) const;
    std::vector<std::pair<int32_t, std::string>> lanButtons_;  // joinable LAN hosts: button, address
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
