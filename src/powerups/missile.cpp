#include "powerups/missile.h"

#include "effects/missile_particle_effects.h"

Missile::Missile(const Vec3& p) : Powerup(p) { typeIndex = 0; }
Missile::~Missile() = default;
void Missile::reset() { Powerup::reset(); }
void Missile::pickUp(Player& player) { Powerup::pickUp(player); }
void Missile::draw() {}
void Missile::drawShadowVolume() {}
void Missile::update() { Powerup::update(); }
bool Missile::isFinished() { return false; }
void Missile::fire(const Vec3&) {}
void Missile::steer(const Vec3&) {}
void Missile::ensureBodyLists() {}
