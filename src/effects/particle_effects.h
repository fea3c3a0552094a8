#pragma once
// Base of the short-lived sprite effects (fireworks, smoke, pickup sparks).
//
// An effect owns a fixed pool of particles allocated once, starts particles
// for `duration` seconds and ages them on its own 0.05-second wall-clock step:
// at most one step per call of step(), never catching up after a slow frame.
// Every rule of a particle's life is a virtual slot so a subclass changes one
// rule by overriding one slot.

#include <cstdint>
#include <vector>

#include "effects/particle.h"
#include "gfx/textures.h"
#include "math/color.h"
#include "math/vec3.h"

class ParticleEffects {
public:
    ParticleEffects(int32_t capacity, int32_t emitCount, float lifetime, float duration, const Vec3& origin,
                    const Vec3& velocity);
    ParticleEffects(const ParticleEffects&) = delete;
    ParticleEffects& operator=(const ParticleEffects&) = delete;

    // Slots in order.
    virtual ~ParticleEffects();                                    // 0
    virtual void step();                                           // 1
    virtual void draw();                                           // 2
    virtual bool isFinished();                                     // 3
    virtual void updateParticles();                                // 4
    virtual void expire(Particle& p);                              // 5
    virtual void age(Particle& p);                                 // 6
    virtual void move(Particle& p);                                // 7
    virtual void applyForces(Particle& p);                         // 8
    virtual void sizeOverLife(Particle& p);                        // 9
    virtual void colourOverLife(Particle& p);                      // 10
    virtual void finishParticle(Particle& p);                      // 11
    virtual int particlesToStart();                                // 12
    virtual void emit();                                           // 13
    virtual void startParticle(Particle& p);                       // 14
    virtual void initLife(Particle& p);                            // 15
    virtual void initPosition(Particle& p);                        // 16
    virtual void initVelocity(Particle& p);                        // 17
    virtual void initSize(Particle& p);                            // 18
    virtual void initColour(Particle& p);                          // 19
    virtual void initExtra(Particle& p);                           // 20
    virtual bool isTimeToStep();                                   // 21
    virtual void endStep();                                        // 22
    virtual void setBlendMode();                                   // 23
    virtual void billboardAxes(const Vec3& anchor, const Vec3& eye, Vec3& view, Vec3& right,
                               Vec3& up);                          // 24
    virtual void drawParticles(const Vec3& view, const Vec3& right, const Vec3& up);  // 25

    // Replaces the key frames (times are fractions of a particle's life, 0..1).
    void setColourKeys(const std::vector<Color>& keys, const std::vector<float>& times);
    void setSizeKeys(const std::vector<Vec3>& keys, const std::vector<float>& times);

    int32_t capacity;
    Vec3 origin;             // where particles start; the billboard anchor
    int32_t emitCount;       // particles started per step
    float lifetime;          // seconds each particle lives
    std::vector<Color> colourKeys;
    std::vector<float> colourKeyTimes;
    int colourKeyCount = 0;
    int textureIndex = particleTexture;  // "resources/particle.bmp"
    std::vector<Vec3> sizeKeys;
    std::vector<float> sizeKeyTimes;
    int sizeKeyCount = 0;
    Vec3 velocity;           // every new particle's velocity, units per second
    float duration;          // seconds during which particles are started
    float remaining;         // emission time left, seconds
    bool finished = false;
    double startTime;        // wall clock at construction
    double lastStepTime;     // wall clock of the last step
    double stepLength = static_cast<double>(0.05f);
    float elapsed = 0.0f;    // seconds from startTime to the last step
    std::vector<Particle> particles;  // sized once to capacity
};

// Camera-facing axes at `anchor` for an eye at `eye`: view towards the eye,
// right a fresh random unit vector across it, up = view x right.
void billboardFrame(const Vec3& anchor, const Vec3& eye, Vec3& view, Vec3& right, Vec3& up);

// One camera-facing quad of half extents w and h around `centre`, in `colour`,
// as six vertices of the current GL_TRIANGLES batch.
void drawParticleQuad(const Vec3& centre, const Vec3& w, const Vec3& h, const Color& colour);

// A fresh uniform number in [0, 1] from rand(), in steps of 1/32767.
double randomUnit();
// -1 when a fresh randomUnit() is below 0.5, +1 otherwise.
double randomSign();
