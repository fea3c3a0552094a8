#pragma once
// Which keyboard key drives which player's control, and which of those
// controls are held. One table for every keyboard seat: presses and releases
// look the key up here instead of naming keys in switches. Keys are matched by
// their place on the keyboard (SDL scancodes), so a seat's keys sit together
// on every layout; on QWERTY they are the keys their names say.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A player's control that a key can drive.
enum class PlayerControl { Up, Down, Left, Right, Fire, Steer, InsideView };
inline constexpr int playerControlCount = 7;
// Keyboard seats; a binding's player is below this.
inline constexpr int maxKeyboardSeats = 4;

struct KeyBinding {
    int32_t scancode;  // SDL scancode: the key's place, whatever the layout prints on it
    int player;       // 0-based
    PlayerControl control;
};

// The keys of the match: arrows, right Ctrl and right Alt for player 1;
// W/S/A/D, left Ctrl and left Alt for player 2; I/K/J/L, U (fire) and O
// (steer) for player 3; the keypad's 8/5/4/6, 7 (fire) and 9 (steer) for
// player 4; the number keys 1-4 of the main block toggle the inside views of
// players 1-4.
const std::vector<KeyBinding>& matchKeyBindings();

// The binding of the key at `scancode`, if any.
std::optional<KeyBinding> findKeyBinding(int32_t scancode);

// Held state of the holdable controls (movement and steering) per seat.
class HeldControls {
public:
    void set(int player, PlayerControl control, bool down);
    bool isHeld(int player, PlayerControl control) const;
    void clear() { held_ = {}; }

private:
    std::array<std::array<bool, playerControlCount>, maxKeyboardSeats> held_{};
};
