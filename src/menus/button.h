#pragma once
// Base of every clickable element of a menu screen. Positions are window
// pixels of the 1024 x 768 window, origin top-left, y growing downwards.

#include <cstdint>

class Button {
public:
    Button() = default;
    virtual ~Button() = default;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    virtual void draw() = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;

    // Inclusive bounds: a point on the right or bottom edge is inside.
    bool contains(int32_t px, int32_t py) const {
        return x <= px && px <= x + width() && y <= py && py <= y + height();
    }

    bool enabled = true;  // a disabled button is never hit by clicks
    bool highlighted = false;
    int32_t x = 0;  // top-left corner
    int32_t y = 0;
};
