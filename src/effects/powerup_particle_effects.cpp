#include "effects/powerup_particle_effects.h"

#include <GL/glew.h>

#include <cmath>

#include "bodies/sphere.h"
#include "math/constants.h"

namespace {

Vec3 ballCentre(const Sphere* ball) { return ball != nullptr ? ball->position : Vec3(); }
double ballRadius(const Sphere* ball) { return ball != nullptr ? ball->radius : 1.0; }
}  // namespace

PowerupParticleEffects::PowerupParticleEffects(float t, float r, float tails, const Sphere* b, float life)
    : ParticleEffects(4, 0, life, life, ballCentre(b), Vec3()), ball(b), turns(t), rise(r), tailImages(tails) {
    setSizeKeys({Vec3::raw(0.5, 0.5, 0.5)}, {0.0f});
}

PowerupParticleEffects::~PowerupParticleEffects() = default;

float PowerupParticleEffects::progress() const { return 1.0f - remaining / duration; }

// The spiral round the ball's current centre: it starts 0.25 above the ball's
// lowest point, climbs `rise` over the effect and closes to its axis over the
// last fifth of the progress.
Vec3 PowerupParticleEffects::sparkPosition(float phase, float c) {
    const double radius = ballRadius(ball);
    const Vec3 centre = ballCentre(ball);
    float angle = turns * 2.0f * piSingle * c + phase;
    double rho = radius * orbitFactor;
    if (c > 0.8f) rho = (1.0f - c) * 0.5 * 10.0 * rho;
    return Vec3::raw(centre.x + std::cos(angle) * rho, centre.y - radius + 0.25 + c * rise,
                     centre.z + std::sin(angle) * rho);
}

int PowerupParticleEffects::particlesToStart() {
    if (emitted) return 0;
    emitted = true;
    return capacity;
}

void PowerupParticleEffects::initColour(Particle& p) {
    p.colour = sparkCount % 2 == 0 ? Color(0.0, 0.0, 1.0, 1.0) : Color(1.0, 0.0, 0.0, 1.0);
}

// Sparks are spread evenly round the ball: phases 0, pi/2, pi, 3pi/2 for four.
void PowerupParticleEffects::initExtra(Particle& p) {
    p.phase = 2.0f * piSingle / static_cast<float>(capacity) * static_cast<float>(sparkCount);
    p.position = sparkPosition(p.phase, progress());
    sparkCount += 1;
}

void PowerupParticleEffects::age(Particle& p) {
    ParticleEffects::age(p);
    p.position = sparkPosition(p.phase, progress());
}

void PowerupParticleEffects::applyForces(Particle&) {}
void PowerupParticleEffects::sizeOverLife(Particle&) {}
void PowerupParticleEffects::finishParticle(Particle&) {}

// Fades out over the second half of life.
void PowerupParticleEffects::colourOverLife(Particle& p) {
    if (p.life < lifetime * 0.5f) p.colour.a = p.life / (lifetime * 0.5f);
}

bool PowerupParticleEffects::tailImage(const Particle& p, int k, Vec3& at, double& alpha) {
    float ck = static_cast<float>(progress() - k * 0.014 / ballRadius(ball));
    if (ck < 0.0f) return false;
    alpha = p.colour.a * std::exp(-5.0 * k / 30.0);
    at = sparkPosition(p.phase, ck);
    return true;
}

// Each spark is its head plus tailImages older images, oldest first, all in one batch.
void PowerupParticleEffects::drawParticles(const Vec3&, const Vec3& right, const Vec3& up) {
    glBegin(GL_TRIANGLES);
    for (const Particle& p : particles) {
        if (!p.alive) continue;
        for (int k = static_cast<int>(tailImages); k >= 0; --k) {
            Vec3 at;
            double alpha;
            if (!tailImage(p, k, at, alpha)) continue;
            double grow = k == 0 ? 1.5 : 1.0;
            Color c = p.colour;
            c.a = alpha;
            drawParticleQuad(at, right * (p.size.x * grow), up * (p.size.y * grow), c);
        }
    }
    glEnd();
}
