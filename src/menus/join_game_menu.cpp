#include "menus/join_game_menu.h"

#include <SDL.h>

#include <algorithm>

#include "gfx/screen.h"
#include "menus/menu_state.h"
#include "menus/recent_addresses.h"
#include "menus/root_menu.h"

namespace {
const SDL_Color labelColour{230, 230, 230, 255};  // not clickable, as the controls sheet's lines

TextButton& addLabel(Menu& menu, std::vector<std::unique_ptr<Button>>& buttons, const std::string& text, int32_t y) {
    auto label = std::make_unique<TextButton>();
    label->color = labelColour;
    label->setText(text);
    label->x = static_cast<int32_t>((screenWidth - label->width()) * 0.5);
    label->y = y;
    label->enabled = false;
    TextButton& ref = *label;
    buttons.push_back(std::move(label));
    (void)menu;
    return ref;
}
}  // namespace

JoinGameMenu::JoinGameMenu(MenuState* state, std::string message) : Menu(state), message_(std::move(message)) {}

void JoinGameMenu::enter() {
    recent = loadRecentAddresses();
    if (address.empty() && !recent.empty()) address = recent.front();
    int32_t y = 190;
    addLabel(*this, buttons, "", y);  // the field, filled by showAddress
    showAddress();
    y += 40;
    if (!message_.empty()) {
        addLabel(*this, buttons, message_, y);
        y += 40;
    }
    if (!recent.empty()) {
        addLabel(*this, buttons, "Recent hosts:", y);
        y += 30;
        for (const std::string& a : recent) y += addCentredTextButton(a, y).height() + 8;
        y += 12;
    }
    joinIndex_ = static_cast<int32_t>(buttons.size());
    y += addCentredTextButton("Join", y).height() + 8;
    backIndex_ = static_cast<int32_t>(buttons.size());
    addCentredTextButton("Back", y);
    setHeading("Join Game");
}

void JoinGameMenu::showAddress() {
    auto& field = static_cast<TextButton&>(*buttons.front());
    field.setText("Address: " + address + "_");
    field.x = static_cast<int32_t>((screenWidth - field.width()) * 0.5);
}

NextMenu JoinGameMenu::join() {
    if (address.empty() || !menuState->online.join) return NextMenu::stayHere();
    std::string error;
    if (!menuState->online.join(address, 0, error)) {
        return NextMenu::moveTo(std::make_unique<JoinGameMenu>(menuState, error));
    }
    rememberAddress(address);
    return NextMenu::moveTo(std::make_unique<OnlineLobbyMenu>(menuState));
}

NextMenu JoinGameMenu::onButton(int32_t index) {
    if (index == joinIndex_) return join();
    if (index == backIndex_) return NextMenu::moveTo(std::make_unique<RootMenu>(menuState));
    // A recent host: its address goes into the field and is joined.
    for (size_t k = 0; k < buttons.size(); ++k) {
        auto* b = dynamic_cast<TextButton*>(buttons[k].get());
        if (static_cast<int32_t>(k) == index && b && b->enabled &&
            std::find(recent.begin(), recent.end(), b->text) != recent.end()) {
            address = b->text;
            return join();
        }
    }
    return NextMenu::stayHere();
}

NextMenu JoinGameMenu::onKey(int32_t key) {
    switch (key) {
        case SDLK_BACKSPACE:
            if (!address.empty()) {
                address.pop_back();
                showAddress();
            }
            return NextMenu::stayHere();
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return join();
        case SDLK_ESCAPE: return NextMenu::moveTo(std::make_unique<RootMenu>(menuState));
        default: return NextMenu::stayHere();
    }
}

void JoinGameMenu::onText(const std::string& text) {
    bool changed = false;
    for (char c : text) {
        // Host names, IPv4 and IPv6 addresses and a ":port".
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
        if (!allowed || address.size() >= longestAddress) continue;
        address += c;
        changed = true;
    }
    if (changed) showAddress();
}

// ---- the lobby ------------------------------------------------------------------

std::string OnlineLobbyMenu::seatLine(const net::Lobby& lobby, size_t i, const std::vector<uint8_t>& ownSeats) {
    const net::Seat& s = lobby.seats[i];
    std::string line = "Seat " + std::to_string(i + 1) + ": ";
    const bool own = std::find(ownSeats.begin(), ownSeats.end(), static_cast<uint8_t>(i)) != ownSeats.end();
    switch (s.kind) {
        case net::SeatKind::Free: return line + "free (a computer player if nobody takes it)";
        case net::SeatKind::Computer: return line + "computer player";
        case net::SeatKind::HostPlayer: line += "the host's player"; break;
        case net::SeatKind::Remote:
            line += own ? "this machine" : "machine " + std::to_string(s.machine);
            break;
    }
    return line + ", skin " + std::to_string(s.skin + 1);
}

void OnlineLobbyMenu::enter() { rebuild(); }

std::vector<std::string> OnlineLobbyMenu::lines() const {
    std::vector<std::string> out;
    const net::Lobby* lobby = menuState->online.lobby ? menuState->online.lobby() : nullptr;
    const std::vector<uint8_t> own = menuState->online.ownSeats ? menuState->online.ownSeats() : std::vector<uint8_t>{};
    if (!lobby || lobby->seats.empty()) return {"Waiting for the host..."};
    if (!lobby->levelName.empty()) out.push_back("Level: " + lobby->levelName);
    for (size_t i = 0; i < lobby->seats.size(); ++i) out.push_back(seatLine(*lobby, i, own));
    out.push_back("The host starts the match");
    return out;
}

void OnlineLobbyMenu::rebuild() {
    buttons.clear();
    selected = -1;
    const std::vector<std::string> lines = this->lines();
    int32_t y = 190;
    for (const std::string& l : lines) y += addLabel(*this, buttons, l, y).height() + 10;
    addCentredTextButton("Leave", y + 20);
    shown_ = lines;
    setHeading("Lobby");
}

NextMenu OnlineLobbyMenu::onFrame() {
    if (menuState->online.endMessage) {
        const std::string why = menuState->online.endMessage();
        if (!why.empty()) return NextMenu::moveTo(std::make_unique<JoinGameMenu>(menuState, why));
    }
    // Rebuilt only when the lobby changed: text textures are not free.
    if (lines() != shown_) rebuild();
    return NextMenu::stayHere();
}

NextMenu OnlineLobbyMenu::onButton(int32_t index) {
    if (index == static_cast<int32_t>(buttons.size()) - 1) {
        if (menuState->online.leave) menuState->online.leave();
        return NextMenu::moveTo(std::make_unique<JoinGameMenu>(menuState));
    }
    return NextMenu::stayHere();
}

NextMenu OnlineLobbyMenu::onKey(int32_t key) {
    if (key == SDLK_ESCAPE) return onButton(static_cast<int32_t>(buttons.size()) - 1);
    return NextMenu::stayHere();
}
