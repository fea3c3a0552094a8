#pragma once
// Doubles its owner's push for seven seconds and draws a ghost trail behind the ball.

#include <array>

#include "powerups/powerup.h"

class FastBall : public Powerup {
public:
    explicit FastBall(const Vec3& position);
    ~FastBall() override;

    void reset() override;
    void pickUp(Player& player) override;
    void draw() override;
    void update(PowerupHost* host, double stepLength) override;
    bool isFinished() override;

    Quadric bodyQuadric;
    float spinAngle = 0.0f;        // degrees
    DisplayList bodyList;          // the small orbiting sphere
    double elapsed = 0.0;          // seconds since pickup
    std::array<Vec3, 10> trail{};  // owner ball's recent centres, 0 the newest

private:
    // Another fast ball of the match owned by `player`.
    bool otherFastBallOf(const Player& player) const;
    PowerupHost* host = nullptr;  // the match it was last stepped in
};
