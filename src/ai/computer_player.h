#pragma once
// A computer player: each step it reads the arena as a person sees it (the
// surfaces, the balls with their velocities and lives, the powerups and the
// missiles) and answers with the same PlayerAction a keyboard or a pad
// gives: a push of at most one full control, fire with an aim, and missile
// steering. It moves no ball itself and changes no rule.
//
// Every step it keeps its ball on the level: it predicts its path over a
// short horizon for a handful of pushes and takes the one that best serves
// its goal without leaving the ground. Less often (its reaction time) it
// re-plans the goal: charge a target so the hit drives it towards its nearest
// edge, fetch a powerup, bully with a big ball, dodge a missile or a
// charging big ball, fire its missile at a ball in front of it.

#include <cstdint>

#include "ai/ai_random.h"
#include "ai/ball_path.h"
#include "ai/ground_map.h"
#include "ai/route_finder.h"
#include "ai/skill.h"
#include "players/player_action.h"

class Arena;
struct Player;

class ComputerPlayer {
public:
    ComputerPlayer(int playerIndex, Skill skill, uint64_t seed);

    // The action for the coming step of `stepLength` seconds.
    PlayerAction decide(const Arena& arena, double stepLength);

    int index() const { return index_; }
    Skill skill() const { return skill_; }

    // What it is after, for tests and for watching it play.
    enum class Goal { None, Roam, Powerup, Attack, Dodge };
    Goal goal() const { return goal_; }
    int target() const { return target_; }

private:
    enum class Approach { Arrive, Charge };
    // Who it prefers to attack (fixed per player, drawn at construction).
    enum class Preference { Nearest, Weakest, Leader };

    void plan(const Arena& arena, const Player& me);
    void chooseHeading(const Arena& arena, const Player& me);
    bool findThreat(const Arena& arena, const Player& me, PlaneVec& away) const;
    void chooseTarget(const Arena& arena, const Player& me);
    bool choosePowerup(const Arena& arena, const Player& me, double targetDistance);
    void roam(const Arena& arena, const Player& me);
    void aimAttack(const Arena& arena, const Player& me);
    void considerFiring(const Arena& arena, const Player& me);
    // The push that brings the velocity towards the goal at no more than speedLimit.
    PlaneVec desiredDirection(PlaneVec p, PlaneVec v, double speedLimit) const;
    double danger(const Arena& arena, const Player& me, PlaneVec push) const;
    // Towards the nearest edge around `at`, probed on circles 4, 8, 13 and
    // 20 units out; zero when there is ground all round.
    PlaneVec edgeDirection(PlaneVec at, double yRef) const;
    bool pathStaysOnGround(PlaneVec p, PlaneVec v, double yRef) const;
    // Whether a ball can roll straight from p (ground height yRef) to q; the
    // most the ground rises above yRef on the way goes to `rise`.
    bool straightWay(PlaneVec p, PlaneVec q, double yRef, double* rise = nullptr) const;
    // Heads for a waypoint of a way round when the straight way to the goal leaves the ground.
    void routeToGoal(const Player& me);
    PlaneVec missileSteer(const Arena& arena, const Vec3& position, const Vec3& velocity) const;
    const Player* playerAt(const Arena& arena, int i) const;

    int index_;
    Skill skill_;
    const SkillTuning& tuning_;
    AiRandom rng_;
    Preference preference_ = Preference::Nearest;
    GroundMap ground_;
    RouteFinder routes_;

    double clock_ = 0.0;      // seconds this player has been deciding
    double nextPlan_ = 0.0;   // clock_ of the next re-plan
    double nextReflex_ = 0.0; // clock_ of the next safety check

    Goal goal_ = Goal::None;
    Approach approach_ = Approach::Arrive;
    PlaneVec goalPoint_;
    bool routing_ = false;  // goalPoint_ is a waypoint of a way round
    PlaneVec dodgeDirection_;
    double aimTurn_ = 0.0;  // radians of this plan's heading error
    int target_ = -1;

    bool wantsPowerups_ = false;
    double nextInterestRoll_ = 0.0;
    PlaneVec roamPoint_;
    double roamUntil_ = -1.0;

    // Stalemates: lives of all players at the last change, and since when.
    int livesSeen_ = -1;
    double calmSince_ = 0.0;
    double boldness_ = 0.0;      // 0..1: how much of the edge margin it gives up after a long calm
    double stuckSince_ = -1.0;   // clock_ since which an attack has not moved the ball
    int shunned_ = -1;           // a target it could not reach, left alone for a while
    double shunnedUntil_ = 0.0;
    Vec3 chasedPowerup_;         // spot of the powerup it goes for
    Vec3 shunnedPowerup_;        // spot of one it could not reach
    double shunnedPowerupUntil_ = 0.0;
    void watchForStalemate(const Arena& arena, const Player& me);

    PlaneVec heading_;        // the push chosen at the last safety check (unit or zero)
    bool coastIsSafe_ = false; // no push keeps the ball on the level for the horizon
    bool steerMissile_ = false;
    bool fireNow_ = false;
    Vec3 fireAim_;
};
