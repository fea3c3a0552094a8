// Drawing shortcuts against the plain drawing, on a real match scene: balls,
// ghosts and powerups wholly outside a view only set their lists' state
// (the picture and the GL state afterwards must be exactly the same), and the
// powerup bodies and the missile cone lose their back faces (the picture may
// move by a level or two on a few silhouette pixels, no more).
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/clock.h"
#include "gfx/textures.h"
#include "gfx/view_volume.h"
#include "arena/arena.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "levels/level_data.h"
#include "menus/ball_selection_menu.h"
#include "powerups/big_ball.h"
#include "powerups/fast_ball.h"
#include "powerups/missile.h"
#include "powerups/powerup.h"
#include "presentation_gl.h"
#include "support/fake_clock.h"

namespace {

constexpr int width = 1024;
constexpr int height = 768;

// One view: eye, target, up, vertical field of view (degrees), the viewport
// and the player whose view it is (-1: the shared view).
struct Camera {
    const char* name;
    Vec3 eye, target, up;
    double fov;
    std::array<int, 4> viewport;
    int viewPlayer;
    bool culls;  // the view leaves at least one body wholly outside it
};

// Everything GL keeps that the skipped lists would have set, and what the
// drawing after them reads: name and values.
using GlState = std::vector<std::pair<std::string, std::vector<double>>>;

GlState glState() {
    GlState s;
    auto floats = [&s](const char* name, GLenum what, int n) {
        GLfloat v[16] = {};
        glGetFloatv(what, v);
        s.emplace_back(name, std::vector<double>(v, v + n));
    };
    auto flag = [&s](const char* name, GLenum what) {
        s.emplace_back(name, std::vector<double>{static_cast<double>(glIsEnabled(what))});
    };
    auto material = [&s](const char* name, GLenum face) {
        const GLenum kinds[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS};
        std::vector<double> all;
        for (GLenum k : kinds) {
            GLfloat v[4] = {};
            glGetMaterialfv(face, k, v);
            all.insert(all.end(), v, v + (k == GL_SHININESS ? 1 : 4));
        }
        s.emplace_back(name, all);
    };
    floats("current colour", GL_CURRENT_COLOR, 4);
    material("front material", GL_FRONT);
    material("back material", GL_BACK);
    flag("blend", GL_BLEND);
    GLint f[4] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &f[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &f[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &f[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &f[3]);
    s.emplace_back("blend func", std::vector<double>(f, f + 4));
    floats("blend colour", GL_BLEND_COLOR, 4);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    s.emplace_back("depth mask", std::vector<double>{static_cast<double>(mask)});
    flag("depth test", GL_DEPTH_TEST);
    flag("cull face", GL_CULL_FACE);
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    s.emplace_back("active unit", std::vector<double>{static_cast<double>(active - GL_TEXTURE0)});
    for (int unit = 0; unit < 2; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        const std::string u = "unit " + std::to_string(unit);
        s.emplace_back(u + " texture", std::vector<double>{static_cast<double>(binding)});
        s.emplace_back(u + " GL_TEXTURE_2D", std::vector<double>{static_cast<double>(glIsEnabled(GL_TEXTURE_2D))});
    }
    glActiveTexture(static_cast<GLenum>(active));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    program = uniformProgram(program);  // the switches live in the general program
    const struct {
        const char* name;
        int32_t location;
    } flags[] = {{"uniform lighting", uniforms::lighting},
                 {"uniform shouldTexture", uniforms::shouldTexture},
                 {"uniform bumpmap", uniforms::bumpmap},
                 {"uniform isSphere", uniforms::isSphere},
                 {"uniform tex1", uniforms::tex1}};
    for (const auto& u : flags) {
        GLint v = -99;
        if (program != 0 && u.location != -1) glGetUniformivARB(static_cast<GLhandleARB>(program), u.location, &v);
        s.emplace_back(u.name, std::vector<double>{static_cast<double>(v)});
    }
    return s;
}

// The names of the entries that differ, with both values.
std::string stateDifferences(const GlState& a, const GlState& b) {
    std::string out;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].second == b[i].second) continue;
        out += "\n  " + a[i].first + ":";
        for (double v : a[i].second) out += " " + std::to_string(v);
        out += " (drawn) vs";
        for (double v : b[i].second) out += " " + std::to_string(v);
        out += " (skipped)";
    }
    return out;
}

struct Difference {
    size_t pixels = 0;
    int largest = 0;  // of a colour channel, 0..255
};

Difference compare(const Pixels& a, const Pixels& b) {
    Difference d;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (std::memcmp(&a.rgba[i], &b.rgba[i], 3) == 0) continue;
        ++d.pixels;
        for (int c = 0; c < 3; ++c) d.largest = std::max(d.largest, std::abs(a.rgba[i + c] - b.rgba[i + c]));
    }
    return d;
}

class ViewCullingTest : public PresentationGlTest {
protected:
    void SetUp() override {
        PresentationGlTest::SetUp();
        if (HasFatalFailure()) return;
        static bool loaded = (loadTextureTable(), true);
        (void)loaded;
        savedArena = theArena;
        savedFrameTime = frameTime;
        savedViewCulling = viewCulling;
        savedCullFaces = Sphere::cullHiddenFaces;
        theArena = &arena;
        buildScene();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the drawing left a GL error";
        viewCulling = savedViewCulling;
        Sphere::cullHiddenFaces = savedCullFaces;
        theArena = savedArena;
        frameTime = savedFrameTime;
        glViewport(0, 0, width, height);
    }

    // The crossroads level with four balls (three of them normal-mapped),
    // its powerups on their spots, a fast ball owned by player 0 with its
    // ghost trail spread out behind the ball, a missile of player 1 in
    // flight, and a big ball grown on player 3.
    void buildScene() {
        const std::vector<Skin> skins = BallSelectionMenu::skinList();
        ASSERT_GE(skins.size(), 8u);
        const size_t skinOf[4] = {6, 0, 7, 5};
        for (int i = 0; i < 4; ++i) {
            arena.addPlayer(i);
            arena.players.back()->ball->skin = skins[skinOf[i]];
        }
        ASSERT_TRUE(level.load("levels/crossroads.txt"));
        arena.loadLevel(level);
        arena.skyBox.loadDefault();  // the dark starfield: additive glows show against it
        ASSERT_TRUE(arena.players[0]->ball->skin.hasBumpMap);
        ASSERT_FALSE(arena.players[1]->ball->skin.hasBumpMap);

        frameTime = 0.02;
        FastBall* fast = nullptr;
        Missile* missile = nullptr;
        for (auto& p : arena.powerups) {
            if (fast == nullptr) fast = dynamic_cast<FastBall*>(p.get());
            if (missile == nullptr) missile = dynamic_cast<Missile*>(p.get());
        }
        ASSERT_NE(fast, nullptr);
        ASSERT_NE(missile, nullptr);
        // The idle animations somewhere in their cycles.
        for (int k = 0; k < 17; ++k)
            for (auto& p : arena.powerups) p->update(theArena, frameTime);

        Sphere& ball0 = *arena.players[0]->ball;
        fast->pickUp(*arena.players[0]);
        for (int k = 0; k < 10; ++k) {
            ball0.setPosition(ball0.position + Vec3(1.6, 0.0, -0.4));
            fast->update(theArena, frameTime);
        }
        missile->pickUp(*arena.players[1]);
        missile->fire(Vec3(1.0, 0.0, 0.5), theArena);
        missile->position = Vec3(14.0, 4.0, 9.0);
        missile->velocity = Vec3(30.0, 6.0, 20.0);

        arena.powerups.push_back(createPowerup(1, Vec3(20.0, 3.0, 20.0)));
        arena.powerups.back()->pickUp(*arena.players[3]);
        for (int k = 0; k < 12; ++k) arena.powerups.back()->update(theArena, frameTime);
        ASSERT_GT(arena.players[3]->ball->radius, 3.0);
        arena.players[2]->insideView = true;
        frameTime = 0.0;  // nothing animates between the two pictures of a view
    }

    // The same start for every frame: the state the game leaves between
    // frames, with the program's switches at their frame-start values.
    static void startState() {
        GlContext::get().resetState();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(1, 1, 1, 1);
        glBlendFunc(GL_ONE, GL_ZERO);
        glBlendColor(0, 0, 0, 0);
        setUniformInt(uniforms::lighting, 1);
        setUniformInt(uniforms::shouldTexture, 1);
        setUniformInt(uniforms::shouldModulate, 0);
        setUniformInt(uniforms::bumpmap, 0);
        setUniformInt(uniforms::isSphere, 0);
        setUniformInt(uniforms::tex0, 0);
        setUniformInt(uniforms::tex1, 1);
    }

    static void setCamera(const Camera& c) {
        glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(c.fov, static_cast<double>(c.viewport[2]) / c.viewport[3], 1.0, 3000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z, c.up.x, c.up.y, c.up.z);
    }

    void drawFrame(const Camera& c) {
        startState();
        setCamera(c);
        arena.draw(c.viewPlayer, false);
    }

    // Bodies of the scene (balls in play, ghosts, powerups on the level and
    // the flying missile) wholly outside the camera's view, of all of them.
    std::pair<int, int> bodiesOutside(const Camera& c) {
        std::vector<std::pair<Vec3, double>> bodies;
        for (auto& p : arena.players) {
            if (p->inPlay()) bodies.emplace_back(p->ball->position, p->ball->radius);
        }
        for (auto& p : arena.powerups) {
            if (auto* f = dynamic_cast<FastBall*>(p.get()); f != nullptr && f->owner != nullptr) {
                for (int i = 1; i <= 9; ++i) bodies.emplace_back(f->trail[static_cast<size_t>(i)], f->owner->ball->radius);
            } else if (p->owner == nullptr || dynamic_cast<Missile*>(p.get()) != nullptr) {
                bodies.emplace_back(p->position, 2.0);
            }
        }
        setCamera(c);
        int outside = 0;
        for (const auto& [at, radius] : bodies) {
            glPushMatrix();
            glTranslated(at.x, at.y, at.z);
            outside += wholeOutsideView(radius) ? 1 : 0;
            glPopMatrix();
        }
        return {outside, static_cast<int>(bodies.size())};
    }

    Vec3 ballAt(int i) const { return arena.players[static_cast<size_t>(i)]->ball->position; }

    Arena arena;
    LevelData level;
    FakeClock clock;  // effects and animations read the wall clock: held still

private:
    Arena* savedArena = nullptr;
    double savedFrameTime = 0.0;
    bool savedViewCulling = true;
    bool savedCullFaces = true;
};

const Vec3 up(0, 1, 0);
const Vec3 north(0, 0, -1);
constexpr std::array<int, 4> wholeWindow = {0, 0, width, height};

std::vector<Camera> matchCameras(const Vec3& insideBall) {
    return {
        {"overview from high in the south-east", Vec3(50, 60, 50), Vec3(0, 0, 0), up, 90, wholeWindow, -1, false},
        {"from the middle looking east", Vec3(0, 6, 0), Vec3(50, 6, 0), up, 90, wholeWindow, -1, true},
        {"from the middle looking west", Vec3(0, 6, 0), Vec3(-50, 6, 0), up, 90, wholeWindow, -1, true},
        {"from the middle looking north", Vec3(0, 6, 0), Vec3(0, 6, -50), up, 90, wholeWindow, -1, true},
        {"from the middle looking south", Vec3(0, 6, 0), Vec3(0, 6, 50), up, 90, wholeWindow, -1, true},
        {"looking straight up", Vec3(0, 8, 0), Vec3(0, 100, 0), north, 90, wholeWindow, -1, true},
        {"looking straight down, narrow", Vec3(0, 120, 0), Vec3(0, 0, 0), north, 20, wholeWindow, -1, true},
        {"low from the west edge, narrow", Vec3(-45, 1, 5), Vec3(45, 3, 0), up, 30, wholeWindow, -1, true},
        {"inside player 2's ball", insideBall, insideBall + Vec3(10, -1, -10), up, 90, wholeWindow, 2, true},
        {"player 1's quarter of a split screen", Vec3(25, 15, 25), Vec3(0, 0, 0), up, 90, {512, 0, 512, 384}, 1,
         true},
    };
}

TEST_F(ViewCullingTest, BodiesOutsideAViewLeaveTheSamePictureAndState) {
    if (HasFatalFailure()) return;
    drawFrame(matchCameras(ballAt(2))[0]);  // the first frame builds the lists
    int culledInAll = 0;
    for (const Camera& c : matchCameras(ballAt(2))) {
        const auto [outside, bodies] = bodiesOutside(c);
        culledInAll += outside;
        if (c.culls) {
            EXPECT_GT(outside, 0) << c.name << ": the view should leave a body outside";
        } else {
            EXPECT_EQ(outside, 0) << c.name;
        }
        std::printf("view culling, %s: %d of %d bodies outside\n", c.name, outside, bodies);

        viewCulling = false;
        drawFrame(c);
        const Pixels every = readPixels(0, 0, width, height);
        const GlState drawn = glState();
        viewCulling = true;
        drawFrame(c);
        const Pixels skipped = readPixels(0, 0, width, height);
        const GlState after = glState();
        const Difference d = compare(every, skipped);
        EXPECT_EQ(d.pixels, 0u) << c.name << ": pixels differ, by at most " << d.largest;
        EXPECT_EQ(stateDifferences(drawn, after), "") << c.name << ": GL state after the frame";
    }
    EXPECT_GT(culledInAll, 20);
}

// Each body on its own, from a start state unlike anything its list sets,
// so state a later body would set again cannot hide a difference.
TEST_F(ViewCullingTest, EachSkippedBodyLeavesTheStateItsListWould) {
    if (HasFatalFailure()) return;
    drawFrame(matchCameras(ballAt(2))[0]);
    GlTexture other = solidTexture(2, 2, 10, 200, 30);
    GlTexture other1 = solidTexture(2, 2, 128, 128, 255);
    auto strangeStart = [&]() {
        const GLfloat odd[4] = {0.11f, 0.22f, 0.33f, 0.44f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, odd);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, odd);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, odd);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f);
        glColor4f(0.3f, 0.2f, 0.1f, 0.7f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
        glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, other1.get());
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, other.get());
        setUniformInt(uniforms::lighting, 0);
        setUniformInt(uniforms::shouldTexture, 1);
        setUniformInt(uniforms::bumpmap, 0);
        setUniformInt(uniforms::isSphere, 0);
        setUniformInt(uniforms::tex1, 0);
    };
    struct Body {
        std::string name;
        std::function<void()> draw;
    };
    std::vector<Body> bodies;
    for (auto& p : arena.players) {
        Sphere* ball = p->ball.get();
        const std::string n = "ball " + std::to_string(p->index);
        bodies.push_back({n, [ball] { ball->draw(false); }});
        bodies.push_back({n + " translucent", [ball] { ball->draw(true); }});
    }
    for (size_t i = 0; i < arena.powerups.size(); ++i) {
        Powerup* p = arena.powerups[i].get();
        bodies.push_back({"powerup " + std::to_string(i) + " of type " + std::to_string(p->typeIndex) +
                              (p->owner != nullptr ? " (owned)" : ""),
                          [p] { p->draw(); }});
    }
    int compared = 0;
    for (const Camera& c : matchCameras(ballAt(2))) {
        for (const Body& b : bodies) {
            GlState state[2];
            for (int culling = 0; culling < 2; ++culling) {
                viewCulling = culling == 1;
                startState();
                setCamera(c);
                strangeStart();
                b.draw();
                state[culling] = glState();
            }
            EXPECT_EQ(stateDifferences(state[0], state[1]), "") << c.name << ", " << b.name;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

// The powerup bodies and the missile cone with their back faces culled, from
// close by on every side, and from under a climbing missile, looking up at the
// disk that closes the cone's base. A face lost from the picture would change
// hundreds of pixels; what is allowed is what the balls are allowed: where a
// back face tied with the front face at a silhouette pixel, that pixel may
// move by up to two levels, on at most 0.01 % of the window.
TEST_F(ViewCullingTest, BodiesWithHiddenFacesCulledLookTheSame) {
    if (HasFatalFailure()) return;
    drawFrame(matchCameras(ballAt(2))[0]);  // the first frame builds the lists
    for (auto& p : arena.players) p->lives = 0;  // the balls are the bench's check
    Powerup* bigBall = nullptr;
    Powerup* fastBall = nullptr;
    Missile* lying = nullptr;
    Missile* flying = nullptr;
    for (auto& p : arena.powerups) {
        if (p->owner != nullptr) {
            if (auto* m = dynamic_cast<Missile*>(p.get())) flying = m;
            continue;
        }
        if (p->typeIndex == 1) bigBall = p.get();
        if (p->typeIndex == 2) fastBall = p.get();
        if (p->typeIndex == 0) lying = dynamic_cast<Missile*>(p.get());
    }
    ASSERT_TRUE(bigBall && fastBall && lying && flying);
    // Climbing straight up, well above the platforms: its base faces down.
    flying->position = Vec3(10, 20, 10);
    flying->velocity = Vec3(0, 40, 0);

    const struct {
        const char* name;
        Vec3 direction;  // from the body to the eye
    } sides[] = {
        {"east", Vec3(1, 0, 0)},     {"west", Vec3(-1, 0, 0)},         {"south", Vec3(0, 0, 1)},
        {"north", Vec3(0, 0, -1)},   {"above", Vec3(0, 1, 0)},         {"below", Vec3(0, -1, 0)},
        {"south-east, high", Vec3(0.6, 0.5, 0.62)}, {"north-west, low", Vec3(-0.7, -0.3, -0.65)},
    };
    const struct {
        const char* name;
        Powerup* body;
        Vec3 centre;  // of the body, where the camera looks
        double reach;
    } bodies[] = {
        {"big ball", bigBall, bigBall->position, 1.8},
        {"fast ball", fastBall, fastBall->position, 1.5},
        {"missile on the level", lying, lying->position, 3.2},
        {"climbing missile", flying, flying->position + Vec3(0, 1.5, 0), 3.2},
    };
    int checked = 0;
    for (const auto& b : bodies) {
        for (const auto& s : sides) {
            const Vec3 eye = b.centre + normalized(s.direction) * 8.0;
            const bool vertical = s.direction.x == 0.0 && s.direction.z == 0.0;
            const Camera c{s.name, eye, b.centre, vertical ? north : up, 60, wholeWindow, -1, false};
            // The body is in view and clear of the near plane: the culled path is the one taken.
            setCamera(c);
            glTranslated(b.centre.x, b.centre.y, b.centre.z);
            ASSERT_TRUE(wholeBeyondNearPlane(b.reach)) << b.name << " from " << s.name;
            ASSERT_FALSE(wholeOutsideView(b.reach)) << b.name << " from " << s.name;

            Sphere::cullHiddenFaces = false;
            drawFrame(c);
            const Pixels every = readPixels(0, 0, width, height);
            Sphere::cullHiddenFaces = true;
            drawFrame(c);
            const Pixels front = readPixels(0, 0, width, height);
            const Difference d = compare(every, front);
            std::printf("hidden faces, %s from %s: %zu of %d pixels differ, by at most %d\n", b.name, s.name,
                        d.pixels, width * height, d.largest);
            EXPECT_LE(d.largest, 2) << b.name << " from " << s.name << " (" << d.pixels << " pixels differ)";
            EXPECT_LE(d.pixels * 10000, static_cast<size_t>(width * height)) << b.name << " from " << s.name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 32);
}

}  // namespace
