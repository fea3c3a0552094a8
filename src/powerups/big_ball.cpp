#include "powerups/big_ball.h"

BigBall::BigBall(const Vec3& p) : Powerup(p) { typeIndex = 1; }
BigBall::~BigBall() = default;
void BigBall::reset() { Powerup::reset(); }
void BigBall::pickUp(Player& player) { Powerup::pickUp(player); }
void BigBall::draw() {}
void BigBall::update() { Powerup::update(); }
bool BigBall::isFinished() { return false; }
