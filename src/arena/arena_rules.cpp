// The per-step rules of a match: falls and respawns, the duel, powerup
// respawn, ball against ball, physics, the end check and the end-of-match show.
#include <cmath>

#include "gfx/clock.h"
#include "gfx/view.h"
#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "audio/sound.h"
#include "bodies/sphere.h"
#include "bodies/sphere_collisions.h"
#include "effects/fireworks_particle_effects.h"
#include "effects/missile_particle_effects.h"
#include "effects/particle_effects.h"
#include "powerups/powerup.h"
#include "math/constants.h"

namespace {

constexpr double fallDistance = 500.0;       // from the origin
constexpr double spawnOverlapMargin = 0.1;   // added to the squared sum of radii
constexpr float respawnInterval = 10.0f;     // seconds between powerup respawn passes
constexpr double fireworkInterval = 0.03;    // seconds between firework rolls
constexpr double fireworkChance = 0.1;       // per roll

// rand() / 32767 on the generator's low 15 bits, as the particle effects
// draw it: with glibc's RAND_MAX the plain quotient would run up to 65537.
double randomFraction() { return randomUnit(); }

template <typename T, typename Pred>
void eraseIf(std::vector<std::unique_ptr<T>>& list, Pred pred) {
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (pred(*list[i])) {
            list[i].reset();
        } else {
            if (kept != i) list[kept] = std::move(list[i]);
            ++kept;
        }
    }
    list.resize(kept);
}

}  // namespace

void Arena::update() {
    // The step length is read once here; everything below takes it.
    const double dt = frameTime;
    if (matchOver) endOfMatchShow();

    for (size_t i = 0; i < effects.size(); ++i) effects[i]->step();
    eraseIf(effects, [](ParticleEffects& e) { return e.isFinished(); });

    if (matchOver) return;

    eraseIf(missileTrails, [](MissileParticleEffects& t) { return t.missileGone; });

    for (auto& p : players) stepPlayer(*p, dt);
    int alive = 0;
    for (const auto& p : players) alive += p->lives > 0 ? 1 : 0;

    // Two players left of a larger match: the duel music and the tilt.
    if (alive == 2 && !duelStarted && players.size() > 2) {
        duelStarted = true;
        changeMusic("resources/cool2.mid");
        tiltEnabled = !tiltEnabled;
    }

    respawnPowerups(dt);

    // A finished powerup is removed and the one that moves into its place is
    // handled next.
    for (size_t i = 0; i < powerups.size();) {
        powerups[i]->update(this, dt);
        if (powerups[i]->isFinished()) {
            powerups.erase(powerups.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    for (auto& p : players) {
        if (p->lives > 0) p->fell = false;
    }

    collideBalls();
    world->step(*this, dt);
    endCheck();
}

bool Arena::overlapsOtherBall(const Player& p, const Vec3& at) const {
    const double r1 = p.ball->radius;
    for (const auto& other : players) {
        if (other.get() == &p || other->waitingToRespawn) continue;
        const double r2 = other->ball->radius;
        const double d2 = (at - other->ball->position).lengthSquared();
        if ((r1 + r2) * (r1 + r2) + spawnOverlapMargin > d2) return true;
    }
    return false;
}

void Arena::stepPlayer(Player& p, double stepLength) {
    if (p.lives == 0) return;  // out: stays where it was
    Sphere& ball = *p.ball;

    // The spawn point rides the level's tilt, as the surfaces do, so a
    // respawned ball starts above its platform.
    const Vec3 spawnAt = world->carried(p.spawnPoint);
    if (p.waitingToRespawn) {
        // Out of play until no other ball covers the spawn point.
        if (!overlapsOtherBall(p, spawnAt)) {
            p.waitingToRespawn = false;
            ball.setPosition(spawnAt);
            ball.setVelocity(Vec3());
        }
        return;
    }

    ball.move(stepLength);
    if (ball.position.length() <= fallDistance) return;

    p.lives -= 1;
    p.fell = true;
    if (p.lives <= 0) return;  // last life: stays where it crossed the limit
    if (overlapsOtherBall(p, spawnAt)) {
        // The ball keeps its place out of play; it is put back in a later
        // step, never by waiting here.
        p.waitingToRespawn = true;
        return;
    }
    ball.setPosition(spawnAt);
    ball.setVelocity(Vec3());
}

void Arena::respawnPowerups(double stepLength) {
    spawnTimer = static_cast<float>(spawnTimer + stepLength);
    if (!(spawnTimer > respawnInterval)) return;
    // At most one powerup of each type per pass: missile, fast ball, big ball.
    if (missilesOnLevel < static_cast<int>(missileSpots.size())) placePowerup(missileType);
    if (fastBallsOnLevel < static_cast<int>(fastBallSpots.size())) placePowerup(fastBallType);
    if (bigBallsOnLevel < static_cast<int>(bigBallSpots.size())) placePowerup(bigBallType);
    spawnTimer = 0.0f;
}

void Arena::collideBalls() {
    // Balls out of lives still collide; a ball waiting to respawn is out of play.
    std::vector<Sphere*>& balls = collidingBalls;  // reused: no allocation per step
    balls.clear();
    for (auto& p : players) {
        if (!p->waitingToRespawn) balls.push_back(p->ball.get());
    }
    const size_t n = balls.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) balls[i]->collide(*balls[j], world.get());
    }
    const size_t passes = n * n;
    for (size_t pass = 0; pass < passes; ++pass) {
        bool moved = false;
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = j + 1; k < n; ++k) {
                if (separate(*balls[j], *balls[k], world.get())) moved = true;
            }
        }
        if (!moved) break;
    }
}

void Arena::endCheck() {
    int alive = 0;
    for (const auto& p : players) {
        if (p->lives > 0) {
            ++alive;
            winner = p->index;
        }
    }
    // With nobody left (the last two fell together) the previous winner stands.
    if (alive > 1) return;
    matchOver = true;
    fadeOutMusic(100);
}

void Arena::endOfMatchShow() {
    // The victory music waits for the end-of-match fade-out to finish.
    if (!victoryMusicStarted && !isMusicPlaying()) {
        playVictoryMusic();
        victoryMusicStarted = true;
    }
    if (currentTime - lastFireworkTime > fireworkInterval) {
        lastFireworkTime = currentTime;
        if (randomFraction() < fireworkChance) launchFirework();
    }
}

void Arena::launchFirework() {
    // Heading of the eye about the vertical, so the firework rises on the
    // far side of the level.
    const Vec3 e = eyePosition();
    const double horizontal = std::sqrt(e.x * e.x + e.z * e.z);
    // An eye straight above the centre has no heading: take 0 rather than
    // the NaN of 0/0, which would put the firework nowhere.
    float theta = horizontal == 0.0 ? 0.0f : std::acos(static_cast<float>(e.x / horizontal));
    if (e.z < 0.0) theta = twoPiSingle - theta;
    const float phi = static_cast<float>(theta + halfPiSingle + randomFraction() * piSingle);
    const float radius = static_cast<float>(randomFraction() * 10.0 + 25.0);
    const Vec3 launch(radius * std::cos(phi), -30.0, radius * std::sin(phi));
    effects.push_back(std::make_unique<FireworksParticleEffects>(2.0f, launch));
    playEffect(Effect::FireworksLaunch, 64);
}

void Arena::playMatchMusic() { changeMusic(duelStarted ? "resources/cool2.mid" : "resources/cool.mid"); }
