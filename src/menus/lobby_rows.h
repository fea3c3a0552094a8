#pragma once
// What the two lobby screens share: one line per seat (its kind, its machine
// and its skin), and beside each seat of this machine a "<" and a ">" that
// change its skin to the previous or next one no other seat holds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/button.h"
#include "net/protocol.h"

class TextButton;

// Which machine is reading the lobby: the host's lists its own players as
// "this machine"; a client's names the host's players and its own seats.
enum class LobbyViewer { Host, Client };

// The text of seat `i`; `localPlayer` is the viewer's player on that seat
// (0 or 1), or -1 for a seat of another machine.
std::string lobbySeatLine(const net::Seat& seat, size_t i, int localPlayer, LobbyViewer viewer);

// The skin `step` (+1 or -1) places on from seat `seat`'s, skipping the
// skins other seats hold; its own when every other is taken.
uint8_t nextFreeSkin(const std::vector<net::Seat>& seats, size_t seat, int step);

// The arrows of one local player's seat: indices into the screen's buttons.
struct SkinArrows {
    int32_t less = -1;
    int32_t more = -1;
};

// A line of text that is not a button (greyish white), centred at y.
TextButton& addLobbyLabel(std::vector<std::unique_ptr<Button>>& buttons, const std::string& text, int32_t y);

// The seat lines from y down, with arrows beside the lines of
// `ownSeats` (seat indices, in local player order); `arrows` gets one entry
// per own seat. Returns the y below the last line.
int32_t addLobbySeats(std::vector<std::unique_ptr<Button>>& buttons, const std::vector<net::Seat>& seats,
                      const std::vector<uint8_t>& ownSeats, LobbyViewer viewer, int32_t y,
                      std::vector<SkinArrows>& arrows);
