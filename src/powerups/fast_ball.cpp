#include "powerups/fast_ball.h"

FastBall::FastBall(const Vec3& p) : Powerup(p) { typeIndex = 2; }
FastBall::~FastBall() = default;
void FastBall::reset() { Powerup::reset(); }
void FastBall::pickUp(Player& player) { Powerup::pickUp(player); }
void FastBall::draw() {}
void FastBall::update() { Powerup::update(); }
bool FastBall::isFinished() { return false; }
