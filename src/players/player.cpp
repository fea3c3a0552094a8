/*
 * Builds and destroys a player's ball where Sphere is complete.
 */
#include "players/player.h"

#include "bodies/sphere.h"

Player::Player(int playerIndex) : ball(std::make_unique<Sphere>()), index(playerIndex) {}

Player::~Player() = default;
