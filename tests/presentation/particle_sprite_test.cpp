// The particle sprite as the effects draw it through the game's shader: a
// smoke puff (normal alpha blending) is soft and round, darkening nothing
// outside its disc; additive effects add exactly the sprite's glow.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "gfx/textures.h"
#include "arena/arena.h"
#include "effects/particle_effects.h"
#include "effects/smoke_particle_effects.h"
#include "presentation_gl.h"
#include "support/fake_clock.h"

namespace {

constexpr double spriteHalf = 2.0;     // half width of the test particle, world units
constexpr double spriteDistance = 20;  // straight ahead of the eye at the origin
// Half width of the sprite in window pixels under the 60-degree view below.
const double halfPixels = spriteHalf / (spriteDistance * std::tan(30.0 * M_PI / 180.0)) * 384.0;

class ParticleSpriteTest : public PresentationGlTest {
protected:
    void SetUp() override {
        PresentationGlTest::SetUp();
        if (HasFatalFailure()) return;
        savedSprite = textures[6];
        const int32_t sprite = loadTexture("resources/particle.bmp");
        ASSERT_NE(sprite, -1);
        textures[6] = static_cast<uint32_t>(sprite);
        savedArena = theArena;
        theArena = nullptr;  // no Game: the eye is the origin, looking down -z
        glMatrixMode(GL_PROJECTION);
        gluPerspective(60.0, 1024.0 / 768.0, 0.5, 500.0);
        glMatrixMode(GL_MODELVIEW);
        glDepthMask(GL_FALSE);  // as the arena draws its effects
        setUniformInt(uniforms::lighting, 0);
    }
    void TearDown() override {
        textures[6] = savedSprite;
        theArena = savedArena;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Starts the effect's particles, then keeps only the first, centred ahead
    // of the eye with the test size and the given colour.
    void keepOneParticle(ParticleEffects& e, const Color& colour) {
        clock.advance(0.1);
        e.step();
        ASSERT_TRUE(e.particles[0].alive);
        for (Particle& p : e.particles) p.alive = false;
        Particle& p = e.particles[0];
        p.alive = true;
        p.position = Vec3::raw(0, 0, -spriteDistance);
        p.size = Vec3::raw(spriteHalf, spriteHalf, spriteHalf);
        p.colour = colour;
        e.origin = p.position;
    }

    // Draws the effect over a clear colour with a fixed turn of the sprite.
    Pixels drawOver(ParticleEffects& e, float background, unsigned seed) {
        glClearColor(background, background, background, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        std::srand(seed);
        e.draw();
        return readPixels(0, 0, 1024, 768);
    }

    // Largest change of any channel from `background` (0..255) on the circle
    // of the given radius (window pixels) round the centre of the window.
    static int worstChangeOnCircle(const Pixels& p, double radius, int background) {
        int worst = 0;
        for (int i = 0; i < 720; ++i) {
            const double a = i * M_PI / 360.0;
            const int x = 512 + static_cast<int>(std::lround(radius * std::cos(a)));
            const int y = 384 + static_cast<int>(std::lround(radius * std::sin(a)));
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p.at(x, y)[c] - background));
        }
        return worst;
    }

    FakeClock clock;
    uint32_t savedSprite = 0;
    Arena* savedArena = nullptr;
};

TEST_F(ParticleSpriteTest, SmokeIsASoftRoundPuffNotADarkSquare) {
    SmokeParticleEffects smoke(Vec3::raw(0, 0, -spriteDistance));
    keepOneParticle(smoke, Color(0.4, 0.4, 0.4, 0.5));
    for (unsigned seed : {1u, 2u, 3u}) {  // the sprite turns at random about the line of sight
        const Pixels p = drawOver(smoke, 0.8f, seed);
        const int background = p.at(5, 5)[0];
        // Outside the disc the sprite fades to nothing, but the square quad
        // reaches out to its corners, 1.41 half widths away.
        EXPECT_LE(worstChangeOnCircle(p, halfPixels * 1.1, background), 1)
            << "seed " << seed << ": the quad's corners darken the background";
        EXPECT_LT(p.at(512, 384)[0], background - 20) << "seed " << seed << ": the puff's middle greys what is behind";
        // Soft: half-way out the puff darkens less than in the middle.
        const int halfway = p.at(512 + static_cast<int>(halfPixels / 2), 384)[0];
        EXPECT_GT(halfway, p.at(512, 384)[0] + 5) << "seed " << seed;
        EXPECT_LT(halfway, background) << "seed " << seed;
    }
}

TEST_F(ParticleSpriteTest, AdditiveEffectsAddTheSpritesGlow) {
    // The blending of fireworks and pickup sparks (source alpha, one).
    ParticleEffects sparks(1, 1, 10.0f, 10.0f, Vec3::raw(0, 0, -spriteDistance), Vec3());
    sparks.setSizeKeys({Vec3::raw(spriteHalf, spriteHalf, spriteHalf)}, {0.0f});
    sparks.setColourKeys({Color(1.0, 0.6, 0.3, 0.8)}, {0.0f});
    keepOneParticle(sparks, Color(1.0, 0.6, 0.3, 0.8));
    const Pixels drawn = drawOver(sparks, 0.0f, 5);
    EXPECT_GT(drawn.at(512, 384)[0], 180) << "a bright middle";
    EXPECT_EQ(worstChangeOnCircle(drawn, halfPixels * 1.1, 0), 0) << "black adds nothing at the rim";

    // The same particle with an opaque sprite whose colour is the glow the
    // sprite gives (its colour times its alpha) adds the same light.
    const int size = 64;
    std::vector<uint8_t> bytes = textureBytes(textures[6], size, size);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        for (int c = 0; c < 3; ++c) bytes[i + c] = static_cast<uint8_t>((bytes[i + c] * bytes[i + 3] + 127) / 255);
        bytes[i + 3] = 255;
    }
    GlTexture opaque;
    glBindTexture(GL_TEXTURE_2D, opaque.create());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    textures[6] = opaque.get();
    const Pixels reference = drawOver(sparks, 0.0f, 5);
    int worst = 0;
    for (size_t i = 0; i < drawn.rgba.size(); ++i) worst = std::max(worst, std::abs(drawn.rgba[i] - reference.rgba[i]));
    EXPECT_LE(worst, 1);
}

}  // namespace
