#pragma once
// One player of a match: the ball and the player's state in the rules.

#include <memory>

#include "math/vec3.h"

class Sphere;

struct Player {
    explicit Player(int playerIndex);
    ~Player();  // releases the ball with the player
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    std::unique_ptr<Sphere> ball;
    int index = 0;           // 0-based, equal to the place in Arena::players
    int lives = 4;           // 0 means the player is out
    bool fell = false;       // the ball fell out in this step
    bool fast = false;       // the fast-ball effect is active
    bool insideView = false; // first-person view on
    int missiles = 0;        // carried, not yet fired
    Vec3 spawnPoint;         // where the ball's centre is put at the start and after a fall

    // The ball fell out but its spawn point was occupied: it is out of play
    // (not moved, not drawn, not collided) until the point is free.
    bool waitingToRespawn = false;

    // In play: has lives and is not waiting for its spawn point.
    bool inPlay() const { return lives > 0 && !waitingToRespawn; }
};
