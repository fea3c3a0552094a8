#include "powerups/powerup.h"

const std::array<std::string, 3> powerupTypeNames = {"missile", "bigball", "fastball"};

int powerupTypeByName(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == powerupTypeNames[i]) return i;
    return 3;
}

int detailIndex(const Vec3&) { return 0; }

Powerup::Powerup(const Vec3& p) : home(p), position(p) {}
Powerup::~Powerup() = default;
void Powerup::reset() {}
void Powerup::pickUp(Player& player) { owner = &player; }
void Powerup::draw() {}
void Powerup::drawShadowVolume() {}
void Powerup::update() {}
bool Powerup::isFinished() { return false; }
void Powerup::placeRotated(float, const Vec3&) {}
void Powerup::ensureGlowLists() {}

std::unique_ptr<Powerup> createPowerup(int, const Vec3&) { return nullptr; }
