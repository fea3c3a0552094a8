#pragma once
// Which keyboard key drives which player's control, and which of those
// controls are held. One table for every keyboard seat: presses and releases
// look the key up here instead of naming keys in switches.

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
    int32_t key;      // SDL keycode
    int player;       // 0-based
    PlayerControl control;
};

// The keys of the match: arrows, right Ctrl and right Alt for player 1;
// W/S/A/D, left Ctrl and left Alt for player 2; keys 1-4 toggle the inside
// views of players 1-4.
const std::vector<KeyBinding>& matchKeyBindings();

// The binding of `key`, if any.
std::optional<KeyBinding> findKeyBinding(int32_t key);

// Held state of the holdable controls (movement and steering) per seat.
class HeldControls {
public:
    void set(int player, PlayerControl control, bool down);
    bool isHeld(int player, PlayerControl control) const;
    void clear() { held_ = {}; }

private:
    std::array<std::array<bool, playerControlCount>, maxKeyboardSeats> held_{};
};
