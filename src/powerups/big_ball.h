#pragma once
// Makes its owner's ball grow to about radius 5 for seven seconds.

#include "powerups/powerup.h"

class BigBall : public Powerup {
public:
    explicit BigBall(const Vec3& position);
    ~BigBall() override;

    void reset() override;
    void pickUp(Player& player) override;
    void draw() override;
    void update(PowerupHost* host, double stepLength) override;
    bool isFinished() override;

    Quadric bodyQuadric;
    DisplayList bodyList;
    double elapsed = 0.0;          // seconds since pickup
    bool finished = false;         // the ball has shrunk back
    float pickupRadius = 0.0f;     // owner ball's radius at pickup
    bool shrinkSoundPending = false;
    float idleScale = 0.5f;        // body scale while lying on the level
    bool idleGrowing = true;
};
