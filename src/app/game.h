#pragma once
// Placeholder until the real Game lands.
class Game {
public:
    void init() {}
    bool menuStep() { return true; }
    bool matchStep() { return true; }
};
