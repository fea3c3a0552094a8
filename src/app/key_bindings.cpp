#include "app/key_bindings.h"

#include <SDL.h>

const std::vector<KeyBinding>& matchKeyBindings() {
    static const std::vector<KeyBinding> table = {
        {SDLK_UP, 0, PlayerControl::Up},        {SDLK_DOWN, 0, PlayerControl::Down},
        {SDLK_LEFT, 0, PlayerControl::Left},    {SDLK_RIGHT, 0, PlayerControl::Right},
        {SDLK_RCTRL, 0, PlayerControl::Fire},   {SDLK_RALT, 0, PlayerControl::Steer},
        {SDLK_w, 1, PlayerControl::Up},         {SDLK_s, 1, PlayerControl::Down},
        {SDLK_a, 1, PlayerControl::Left},       {SDLK_d, 1, PlayerControl::Right},
        {SDLK_LCTRL, 1, PlayerControl::Fire},   {SDLK_LALT, 1, PlayerControl::Steer},
        {SDLK_1, 0, PlayerControl::InsideView}, {SDLK_2, 1, PlayerControl::InsideView},
        {SDLK_3, 2, PlayerControl::InsideView}, {SDLK_4, 3, PlayerControl::InsideView},
    };
    return table;
}

std::optional<KeyBinding> findKeyBinding(int32_t key) {
    for (const KeyBinding& b : matchKeyBindings())
        if (b.key == key) return b;
    return std::nullopt;
}

void HeldControls::set(int player, PlayerControl control, bool down) {
    if (player < 0 || player >= maxKeyboardSeats) return;
    held_[static_cast<size_t>(player)][static_cast<size_t>(control)] = down;
}

bool HeldControls::isHeld(int player, PlayerControl control) const {
    if (player < 0 || player >= maxKeyboardSeats) return false;
    return held_[static_cast<size_t>(player)][static_cast<size_t>(control)];
}
