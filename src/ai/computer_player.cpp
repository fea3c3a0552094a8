#include "ai/computer_player.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "powerups/missile.h"
#include "powerups/powerup.h"
#include "math/constants.h"

namespace {
constexpr double topSpeed = pushRate / contactDrag;  // 45 units/s under a full push on the level
constexpr double missileSpeed = 40.0;                // units/s of a fired or steered missile
constexpr double missileReach = 2.0;                 // added to a ball's radius for a missile hit
constexpr double recoilImpulse = 300.0;              // a fired missile's recoil, units/s times mass
constexpr double defaultRadius = 2.0;
constexpr double dangerWeight = 10.0;  // one unit of predicted falling outweighs any goal
// Distances (units) at which a target's surroundings are probed for its nearest edge.
constexpr double edgeProbes[] = {4.0, 8.0, 13.0, 20.0};
const Vec3 gravity = Vec3::raw(0.0, -50.0, 0.0);
constexpr double levelGround = 0.985;  // y of a unit contact normal above which the ground counts as level (10 degrees)
constexpr double slopeSpeed = 16.0;    // units/s it keeps to on slopes and near ramps
constexpr double routeSpeed = 22.0;    // units/s on a way round, which turns
constexpr double calmBeforeBold = 20.0;  // seconds without a lost life before it grows bolder (full after twice that)
constexpr double stuckAttack = 2.5;      // seconds a chase may stand still before its target or powerup is shunned
constexpr double shunTime = 6.0;         // seconds a shunned target or powerup is left alone
constexpr double marginWeight = 0.1;  // danger of a predicted point within the edge margin
constexpr double wayStep = 1.0;       // units between the ground probes of a straight way

PlaneVec plane(const Vec3& v) { return {v.x, v.z}; }

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Distance from q to the segment a-b.
double segmentDistance(PlaneVec q, PlaneVec a, PlaneVec b) {
    const PlaneVec ab = b - a;
    const double l2 = ab.dot(ab);
    const double t = l2 > 0.0 ? clampTo((q - a).dot(ab) / l2, 0.0, 1.0) : 0.0;
    return (q - (a + ab * t)).length();
}

// A coasting ball's position after t seconds.
PlaneVec coast(PlaneVec p, PlaneVec v, double t) { return BallPath{p, v, {}}.positionAt(t); }

bool isBig(const Player& p) { return p.ball->radius > defaultRadius * 1.25; }
}  // namespace

ComputerPlayer::ComputerPlayer(int playerIndex, Skill skill, uint64_t seed)
    : index_(playerIndex), skill_(skill), tuning_(tuningFor(skill)), rng_(seed ^ (0x5bd1e995ull * (playerIndex + 1))) {
    if (skill != Skill::Easy) {
        const double roll = rng_.uniform();
        preference_ = roll < 0.5 ? Preference::Nearest : roll < 0.75 ? Preference::Weakest : Preference::Leader;
    }
    // Not all computer players think in the same step.
    nextPlan_ = rng_.between(0.0, tuning_.reactionTime);
}

const Player* ComputerPlayer::playerAt(const Arena& arena, int i) const {
    if (i < 0 || static_cast<size_t>(i) >= arena.players.size()) return nullptr;
    return arena.players[static_cast<size_t>(i)].get();
}

PlayerAction ComputerPlayer::decide(const Arena& arena, double stepLength) {
    PlayerAction action;
    clock_ += stepLength;
    const Player* self = playerAt(arena, index_);
    if (!self || !self->inPlay() || !arena.world) {
        heading_ = {};
        goal_ = Goal::None;
        return action;
    }
    const Player& me = *self;
    ground_.refresh(*arena.world);

    bool planned = false;
    if (clock_ >= nextPlan_) {
        plan(arena, me);
        nextPlan_ = clock_ + tuning_.reactionTime * rng_.between(0.75, 1.25);
        planned = true;
    }
    if (planned || clock_ >= nextReflex_) {
        chooseHeading(arena, me);
        nextReflex_ = clock_ + tuning_.reflexTime;
    }

    if (fireNow_) {
        action.fire = true;
        action.aim = fireAim_;
        fireNow_ = false;
    }
    Vec3 missileAt, missileVelocity;
    if (steerMissile_ && coastIsSafe_ && arena.flyingMissile(index_, &missileAt, &missileVelocity)) {
        const PlaneVec s = missileSteer(arena, missileAt, missileVelocity);
        if (s.length() > 0.0) {
            action.steer = true;
            action.push = Vec3::raw(s.x, 0.0, s.z);
            return action;
        }
    }
    action.push = Vec3::raw(heading_.x * tuning_.pushStrength, 0.0, heading_.z * tuning_.pushStrength);
    return action;
}

// ---- planning --------------------------------------------------------------

// When nobody has lost a life for a long while, everyone is standing off at
// the edges: grow bolder. An attack that does not move the ball for a while
// has a target out of reach: leave that one alone for a few seconds.
void ComputerPlayer::watchForStalemate(const Arena& arena, const Player& me) {
    int lives = 0, rivals = 0;
    for (const auto& q : arena.players) {
        lives += q->lives;
        rivals += q.get() != &me && q->inPlay() ? 1 : 0;
    }
    // Alone there is nobody to stand off against.
    if (lives != livesSeen_ || rivals == 0) {
        livesSeen_ = lives;
        calmSince_ = clock_;
    }
    boldness_ = clampTo((clock_ - calmSince_ - calmBeforeBold) / calmBeforeBold, 0.0, 1.0);
    const bool still = plane(me.ball->velocity).length() < 2.0;
    const bool chasing = goal_ == Goal::Attack || goal_ == Goal::Powerup;
    if (!chasing || !still) {
        stuckSince_ = -1.0;
    } else if (stuckSince_ < 0.0) {
        stuckSince_ = clock_;
    } else if (clock_ - stuckSince_ > stuckAttack) {
        if (goal_ == Goal::Attack) {
            shunned_ = target_;
            shunnedUntil_ = clock_ + shunTime;
        } else {
            shunnedPowerup_ = chasedPowerup_;
            shunnedPowerupUntil_ = clock_ + shunTime;
        }
        stuckSince_ = -1.0;
    }
}

void ComputerPlayer::plan(const Arena& arena, const Player& me) {
    watchForStalemate(arena, me);
    aimTurn_ = tuning_.aimError * rng_.symmetric();
    if (clock_ >= nextInterestRoll_) {
        wantsPowerups_ = rng_.uniform() < tuning_.powerupUse;
        nextInterestRoll_ = clock_ + rng_.between(3.0, 5.0);
    }
    chooseTarget(arena, me);

    PlaneVec away;
    if (findThreat(arena, me, away)) {
        goal_ = Goal::Dodge;
        dodgeDirection_ = away;
    } else {
        const Player* t = playerAt(arena, target_);
        const double targetDistance =
            t ? (plane(t->ball->position) - plane(me.ball->position)).length() : 1e9;
        if (choosePowerup(arena, me, targetDistance)) {
            goal_ = Goal::Powerup;
        } else if (t) {
            goal_ = Goal::Attack;
            aimAttack(arena, me);
        } else {
            goal_ = Goal::Roam;
            roam(arena, me);
        }
    }
    routeToGoal(me);
    considerFiring(arena, me);
}

void ComputerPlayer::routeToGoal(const Player& me) {
    routing_ = false;
    if (goal_ == Goal::None || goal_ == Goal::Dodge) return;
    const PlaneVec p = plane(me.ball->position);
    const double yRef = me.ball->position.y - me.ball->radius;
    if (straightWay(p, goalPoint_, yRef)) return;
    PlaneVec waypoint;
    if (!routes_.nextWaypoint(ground_, p, goalPoint_, waypoint)) return;
    goalPoint_ = waypoint;
    routing_ = true;
}

bool ComputerPlayer::straightWay(PlaneVec p, PlaneVec q, double yRef, double* rise) const {
    const double length = (q - p).length();
    const int steps = static_cast<int>(length / wayStep);
    const double start = yRef;
    if (rise) *rise = 0.0;
    PlaneVec last = p;
    for (int i = 1; i <= steps; ++i) {
        const PlaneVec at = p + (q - p) * (static_cast<double>(i) / (steps + 1));
        double h;
        if (!ground_.groundAt(at.x, at.z, yRef, h, GroundMap::stepUp + GroundMap::rampRise * (at - last).length()))
            return false;
        yRef = h;
        last = at;
        if (rise) *rise = std::max(*rise, h - start);
    }
    return true;
}

void ComputerPlayer::chooseTarget(const Arena& arena, const Player& me) {
    const PlaneVec p = plane(me.ball->position);
    int best = -1;
    double bestScore = 0.0;
    for (const auto& q : arena.players) {
        if (q.get() == &me || !q->inPlay()) continue;
        if (q->index == shunned_ && clock_ < shunnedUntil_) continue;
        const double d = (plane(q->ball->position) - p).length();
        double score = d;
        if (preference_ == Preference::Weakest) score = d * 0.5 + q->lives * 25.0;
        if (preference_ == Preference::Leader) score = d * 0.5 - q->lives * 25.0;
        if (isBig(me)) score = d;       // a big ball bullies whoever is closest
        if (q->index == target_) score -= 8.0;  // keep a target rather than dither
        if (best < 0 || score < bestScore) {
            best = q->index;
            bestScore = score;
        }
    }
    target_ = best;
}

bool ComputerPlayer::findThreat(const Arena& arena, const Player& me, PlaneVec& away) const {
    const PlaneVec p = plane(me.ball->position), v = plane(me.ball->velocity);
    const double r = me.ball->radius;
    // Closest approach of something at q moving at w (relative to us) within `within` seconds.
    auto threat = [&](PlaneVec q, PlaneVec w, double reach, double within) {
        const PlaneVec rel = p - q;
        const PlaneVec closing = w - v;
        const double cc = closing.dot(closing);
        if (cc < 100.0) return false;  // slower than 10 units/s relative: no charge
        const double t = rel.dot(closing) / cc;
        if (t < 0.0 || t > within) return false;
        const PlaneVec miss = rel - closing * t;
        if (miss.length() > reach) return false;
        PlaneVec side = closing.unit().turned(pi / 2.0);
        if (miss.dot(side) < 0.0) side = side * -1.0;
        away = side;
        return true;
    };
    for (const auto& pu : arena.powerups) {
        if (pu->typeIndex != missileType || pu->owner == &me) continue;
        const auto& m = static_cast<const Missile&>(*pu);
        if (m.flying && threat(plane(m.position), plane(m.velocity), r + missileReach + 1.5, 1.2)) return true;
    }
    for (const auto& q : arena.players) {
        if (q.get() == &me || !q->inPlay()) continue;
        const bool dangerous = q->ball->radius > r * 1.3 || q->fast;
        if (dangerous && threat(plane(q->ball->position), plane(q->ball->velocity), r + q->ball->radius + 1.0, 1.0))
            return true;
    }
    return false;
}

bool ComputerPlayer::choosePowerup(const Arena& arena, const Player& me, double targetDistance) {
    if (!wantsPowerups_ || isBig(me) || me.fast) return false;
    const PlaneVec p = plane(me.ball->position);
    double best = 1e9;
    for (const auto& pu : arena.powerups) {
        if (pu->owner != nullptr) continue;
        if (pu->typeIndex == missileType && me.missiles >= 2) continue;
        if (pu->home == shunnedPowerup_ && clock_ < shunnedPowerupUntil_) continue;
        // Only what lies over ground: a powerup beyond an edge is not worth a life.
        if (!ground_.groundAt(pu->position.x, pu->position.z, pu->position.y - me.ball->radius)) continue;
        const double d = (plane(pu->position) - p).length();
        // While the level tilts, only what is close is safe to fetch.
        if (arena.tiltEnabled && d > 15.0) continue;
        if (d < best) {
            best = d;
            goalPoint_ = plane(pu->position);
            chasedPowerup_ = pu->home;
        }
    }
    if (best > 1e8 || !(best < 0.7 * targetDistance || best < 10.0)) return false;
    approach_ = Approach::Charge;
    return true;
}

void ComputerPlayer::roam(const Arena& arena, const Player& me) {
    const PlaneVec p = plane(me.ball->position);
    if (arena.tiltEnabled) {
        // The ground moves least near the tilt's centre: wait there, or at
        // the middle of the face nearest to it when it is over no ground.
        const PlaneVec centre = plane(arena.world->tiltCenter);
        double h;
        if (ground_.topAt(centre.x, centre.z, h)) {
            goalPoint_ = centre;
        } else {
            double best = 1e300;
            for (size_t k = 0; k < ground_.faceCount(); ++k) {
                const PlaneVec c = plane(ground_.faceCentre(k));
                if ((c - centre).length() < best) {
                    best = (c - centre).length();
                    goalPoint_ = c;
                }
            }
        }
        approach_ = Approach::Arrive;
        return;
    }
    if (clock_ < roamUntil_ && (roamPoint_ - p).length() > 3.0) {
        goalPoint_ = roamPoint_;
        approach_ = Approach::Arrive;
        return;
    }
    const size_t n = ground_.faceCount();
    roamPoint_ = p;
    for (int tries = 0; tries < 4 && n > 0; ++tries) {
        const Vec3 c = ground_.faceCentre(static_cast<size_t>(rng_.uniform() * static_cast<double>(n)) % n);
        // Somewhere on the ball's own level, so the way there needs no ramp.
        double h;
        const double yRef = me.ball->position.y - me.ball->radius;
        // ... over no hill, whose crest would throw the ball.
        double rise = 0.0;
        if (ground_.groundAt(c.x, c.z, yRef, h) && std::fabs(h - yRef) < 1.5 && straightWay(p, plane(c), yRef, &rise) &&
            rise < 1.5) {
            roamPoint_ = plane(c);
            break;
        }
    }
    roamUntil_ = clock_ + rng_.between(3.0, 6.0);
    goalPoint_ = roamPoint_;
    approach_ = Approach::Arrive;
}

void ComputerPlayer::aimAttack(const Arena& arena, const Player& me) {
    const Player& t = *playerAt(arena, target_);
    const PlaneVec p = plane(me.ball->position), v = plane(me.ball->velocity);
    PlaneVec q = plane(t.ball->position);
    const PlaneVec vq = plane(t.ball->velocity);
    const double reach = me.ball->radius + t.ball->radius;
    if (tuning_.leadsTarget) {
        const double closing = std::max(20.0, v.length());
        q = coast(q, vq, clampTo((q - p).length() / closing, 0.0, 1.0));
    }
    approach_ = Approach::Charge;
    goalPoint_ = q;
    // A big ball simply rolls over its target; otherwise line up with the
    // target's nearest edge first, so the hit throws it over.
    if (!tuning_.edgeCharge || isBig(me)) return;
    const PlaneVec e = edgeDirection(q, t.ball->position.y - t.ball->radius);
    if (e.length() == 0.0) return;
    const PlaneVec to = (q - p).unit();
    if (to.dot(e) > 0.7) {
        goalPoint_ = q + e * 3.0;  // drive through
        return;
    }
    PlaneVec stage = q - e * (reach + 5.0);
    if (segmentDistance(q, p, stage) < reach + 1.0) {
        // Going straight for the staging point would push the target inwards:
        // go round it on our side.
        PlaneVec side = e.turned(pi / 2.0);
        if ((p - q).dot(side) < 0.0) side = side * -1.0;
        stage = q + side * (reach + 4.0) - e * (reach * 0.5);
    }
    if (ground_.groundAt(stage.x, stage.z, me.ball->position.y - me.ball->radius)) {
        goalPoint_ = stage;
        approach_ = Approach::Arrive;
    }
}

PlaneVec ComputerPlayer::edgeDirection(PlaneVec at, double yRef) const {
    for (double d : edgeProbes) {
        PlaneVec sum, first;
        int open = 0;
        for (int k = 0; k < 8; ++k) {
            const PlaneVec dir = PlaneVec{1.0, 0.0}.turned(k * pi / 4.0);
            const PlaneVec probe = at + dir * d;
            if (ground_.groundAt(probe.x, probe.z, yRef)) continue;
            if (open == 0) first = dir;
            sum = sum + dir;
            ++open;
        }
        if (open > 0) return sum.length() > 1e-6 ? sum.unit() : first;
    }
    return {};
}

void ComputerPlayer::considerFiring(const Arena& arena, const Player& me) {
    const Player* t = playerAt(arena, target_);
    if (me.missiles <= 0 || !t || arena.flyingMissile(index_)) return;
    if (rng_.uniform() >= tuning_.powerupUse) return;
    const PlaneVec p = plane(me.ball->position), v = plane(me.ball->velocity);
    const PlaneVec q = plane(t->ball->position);
    const PlaneVec rel = q - p;
    const double d = rel.length();
    if (d < 6.0 || d > 45.0) return;
    const PlaneVec facing = v.length() > 4.0 ? v.unit() : rel.unit();
    if (facing.dot(rel.unit()) < std::cos(pi / 7.0)) return;  // not in front
    PlaneVec aimAt = q;
    if (tuning_.leadsTarget) aimAt = coast(q, plane(t->ball->velocity), d / missileSpeed);
    const PlaneVec aim = (aimAt - p).unit().turned(aimTurn_ * 0.5);
    // The recoil must not throw us off the level.
    const PlaneVec launch = v + aim * missileSpeed;
    const PlaneVec recoiled = v - launch.unit() * (recoilImpulse / me.ball->mass);
    if (!pathStaysOnGround(p, recoiled, me.ball->position.y - me.ball->radius)) return;
    fireNow_ = true;
    fireAim_ = Vec3::raw(aim.x, 0.0, aim.z);
    steerMissile_ = rng_.uniform() < tuning_.powerupUse;
}

// ---- steering ---------------------------------------------------------------

PlaneVec ComputerPlayer::desiredDirection(PlaneVec p, PlaneVec v, double speedLimit) const {
    PlaneVec want;
    switch (goal_) {
        case Goal::None: return {};
        case Goal::Dodge: return dodgeDirection_;
        case Goal::Roam:
        case Goal::Powerup:
        case Goal::Attack: {
            const PlaneVec to = goalPoint_ - p;
            const double d = to.length();
            if (d < 0.5) return {};
            const double speed = std::min(speedLimit, approach_ == Approach::Charge ? topSpeed : d * 2.0);
            // Steer the velocity onto the wanted one, so drift sideways is
            // taken out and an arrival brakes in time.
            const PlaneVec steer = to.unit() * speed - v;
            want = steer.length() < 3.0 ? to.unit() : steer.unit();
            if (approach_ == Approach::Arrive && steer.length() < 1.0) return {};
            break;
        }
    }
    return want.turned(aimTurn_);
}

void ComputerPlayer::chooseHeading(const Arena& arena, const Player& me) {
    const PlaneVec p = plane(me.ball->position), v = plane(me.ball->velocity);
    // Over a slope or a ramp's crest a fast ball takes off and lands far
    // away, past any edge: go slowly where the ground is not level.
    const Sphere& ball = *me.ball;
    const double yRef = ball.position.y - ball.radius;
    bool uneven = ball.contactNormal.length() > 0.0 && normalized(ball.contactNormal).y < levelGround;
    for (double ahead : {3.0, 7.0}) {
        const PlaneVec q = p + (v.length() > 1.0 ? v.unit() : PlaneVec{}) * ahead;
        double h;
        if (!uneven && ground_.groundAt(q.x, q.z, yRef, h, 3.0) && std::fabs(h - yRef) > 1.0) uneven = true;
    }
    // While the level tilts the ground moves under the ball: go slowly, and
    // during a burst only keep the ball where it is.
    const bool tilting = arena.tiltEnabled;
    const bool burst = arena.world->tilt && arena.world->tilt->active;
    const double limit = uneven || tilting ? slopeSpeed : routing_ ? routeSpeed : topSpeed;
    const PlaneVec want = burst ? PlaneVec{} : desiredDirection(p, v, limit);
    const double goalWeight = goal_ == Goal::Dodge ? 2.0 : 1.0;
    const PlaneVec base = want.length() > 0.0 ? want : PlaneVec{1.0, 0.0};

    PlaneVec best;
    double bestScore = -dangerWeight * 100.0;
    auto consider = [&](PlaneVec u) {
        const double score = goalWeight * u.dot(want) - dangerWeight * danger(arena, me, u);
        if (score > bestScore) {
            bestScore = score;
            best = u;
        }
    };
    if (want.length() == 0.0) consider({});
    for (int k = 0; k < 8; ++k) consider(base.turned(k * pi / 4.0));
    if (v.length() > 3.0) consider(v.unit() * -1.0);
    if (want.length() > 0.0) consider({});
    heading_ = best;
    coastIsSafe_ = danger(arena, me, {}) < 0.05;
}

// How unsafe the push `push` (unit or zero) is: the ball is predicted to
// keep it for the commit time, then to brake with a full push against its
// velocity until it stops. 0 when the whole path and the stopping point stay
// on the ground with the edge margin to spare; 1 or more for each predicted
// point beyond the ground. A hit on the target ends the path there, since the
// ball bounces back off a ball as heavy as it.
double ComputerPlayer::danger(const Arena& arena, const Player& me, PlaneVec push) const {
    const Sphere& ball = *me.ball;
    const double full = pushRate * tuning_.pushStrength * (me.fast ? 2.0 : 1.0);
    PlaneVec slope;
    if (ball.contactNormal.length() > 0.0) {
        const Vec3 n = normalized(ball.contactNormal);
        slope = plane(gravity - n * dot(gravity, n));  // gravity down the slope
    }
    const double commit = tuning_.commitTime;
    const BallPath first{plane(ball.position), plane(ball.velocity), push * full + slope};
    const PlaneVec atCommit = first.positionAt(commit), vCommit = first.velocityAt(commit);
    // Braking pushes against the motion and against the slope, so that a
    // ball at rest on a slope holds where it is.
    const PlaneVec brake = (vCommit * contactDrag + slope).unit() * -1.0;
    const BallPath second{atCommit, vCommit, brake * full + slope};
    // Time to stop from vCommit under a full brake and the drag (slope aside).
    const double terminal = full / contactDrag;
    const double stop = std::min(1.5, std::log((vCommit.length() + terminal) / terminal) / contactDrag);

    const Player* t = playerAt(arena, target_);
    const bool bounces = t && t->inPlay() && t->ball->mass * 1.5 > ball.mass;
    const PlaneVec tp = t ? plane(t->ball->position) : PlaneVec{};
    const PlaneVec tv = t ? plane(t->ball->velocity) : PlaneVec{};
    const double reach = t ? ball.radius + t->ball->radius : 0.0;

    struct Sample {
        double time;  // from now
        bool braking;
        bool margin;  // also look ahead by the edge margin
    };
    const Sample path[] = {{commit * 0.5, false, false}, {commit, false, false}, {commit + stop * 0.35, true, false},
                           {commit + stop * 0.7, true, true}, {commit + stop, true, true}};
    double yRef = ball.position.y - ball.radius;
    double total = 0.0;
    PlaneVec last = plane(ball.position);
    for (const Sample& s : path) {
        const PlaneVec q = s.braking ? second.positionAt(s.time - commit) : first.positionAt(s.time);
        if (bounces && (q - coast(tp, tv, s.time)).length() < reach) break;
        const double climb = GroundMap::stepUp + GroundMap::rampRise * (q - last).length();
        last = q;
        double h;
        if (!ground_.groundAt(q.x, q.z, yRef, h, climb)) {
            total += s.braking ? 0.8 : 1.0;
            continue;
        }
        yRef = h;
        if (!s.margin) continue;
        const PlaneVec heading = vCommit.length() > 1.0 ? vCommit.unit() : push;
        const PlaneVec ahead = q + heading * (tuning_.edgeMargin * (arena.tiltEnabled ? 2.0 : 1.0));
        if (!ground_.groundAt(ahead.x, ahead.z, yRef)) total += marginWeight * (1.0 - boldness_);
    }
    return total;
}

bool ComputerPlayer::pathStaysOnGround(PlaneVec p, PlaneVec v, double yRef) const {
    const BallPath path{p, v, {}};
    for (double time : {0.15, 0.3, 0.5, 0.8}) {
        const PlaneVec q = path.positionAt(time);
        double h;
        if (!ground_.groundAt(q.x, q.z, yRef, h)) return false;
        yRef = h;
    }
    return true;
}

PlaneVec ComputerPlayer::missileSteer(const Arena& arena, const Vec3& position, const Vec3& velocity) const {
    const PlaneVec m = plane(position);
    const Player* t = playerAt(arena, target_);
    if (!t || !t->inPlay()) {
        // The target is gone: the nearest other ball to the missile.
        double best = 1e9;
        t = nullptr;
        for (const auto& q : arena.players) {
            if (q->index == index_ || !q->inPlay()) continue;
            const double d = (plane(q->ball->position) - m).length();
            if (d < best) {
                best = d;
                t = q.get();
            }
        }
        if (!t) return {};
    }
    PlaneVec aimAt = plane(t->ball->position);
    if (tuning_.leadsTarget) aimAt = coast(aimAt, plane(t->ball->velocity), (aimAt - m).length() / missileSpeed);
    const PlaneVec s = (aimAt - m).unit() * missileSpeed - plane(velocity);
    return s.length() < 0.5 ? PlaneVec{} : s.unit();
}
