#include "pixel_checks.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "gfx/clock.h"
#include "app/game.h"
#include "bodies/sphere.h"
#include "scenario.h"
#include "gfx/shader.h"
#include "gfx/shader_variants.h"
#include "gfx/view_volume.h"
#include "arena/arena.h"
#include "levels/level_data.h"
#include "levels/level_list.h"

namespace {

std::vector<unsigned char> readBack() {
    std::vector<unsigned char> pixels(1024 * 768 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void camera(double yaw, double pitch) {
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 4.0 / 3.0, 1.0, 3000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 10.0, 0.0, 100.0 * std::cos(yaw), 10.0 + 100.0 * std::sin(pitch), 100.0 * std::sin(yaw), 0.0,
              1.0, 0.0);
}

// The sky as it was always drawn: the list under the bound program.
void drawThroughProgram(SkyBox& sky) {
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 0);
    glCallList(static_cast<GLuint>(sky.displayList));
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    setUniformInt(uniforms::lighting, 1);
}

// The wall clock held still while the two pictures of a moment are drawn.
double frozenTime = 0.0;
double frozenClock() { return frozenTime; }

struct Difference {
    size_t pixels = 0;
    int largest = 0;  // of a colour channel, 0..255
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (std::memcmp(&a[i], &b[i], 3) == 0) continue;
        ++d.pixels;
        for (int c = 0; c < 3; ++c) d.largest = std::max(d.largest, std::abs(a[i + c] - b[i + c]));
    }
    return d;
}

// The moments both match checks look at: a 4-player split-screen match,
// 15 steps between moments, the shared view from moment 6 on. At each moment
// the frame is drawn twice with the wall clock held still and nothing
// animating, first after `plain`, then after `shortcut`, and `fails` judges
// the difference; returns the number of moments it failed.
int compareAtMoments(Game& game, const char* check, const std::function<void()>& plain,
                     const std::function<void()>& shortcut, const std::function<bool(const Difference&)>& fails) {
    std::string error;
    if (!setUpScenario(game, Scenario::Split4, error)) {
        std::printf("%s check: %s\n", check, error.c_str());
        return 1;
    }
    if (!game.splitScreen) {
        std::printf("%s check: the match did not start in split screen\n", check);
        return 1;
    }
    int failures = 0;
    for (int moment = 0; moment < 12; ++moment) {
        for (int k = 0; k < 15; ++k) stepScenario(game, Scenario::Split4);
        if (moment == 6) game.handleKeyDown(SDL_SCANCODE_M, SDLK_m);
        frameTime = 0.0;  // nothing animates between the two pictures
        frozenTime = wallClock();
        setWallClockSource(frozenClock);
        plain();
        game.drawMatchFrame();
        const std::vector<unsigned char> before = readBack();
        shortcut();
        game.drawMatchFrame();
        const std::vector<unsigned char> after = readBack();
        setWallClockSource(nullptr);
        const Difference d = compare(before, after);
        std::printf("%s check %s view, moment %d: %zu of %d pixels differ, by at most %d\n", check,
                    game.splitScreen ? "split" : "shared", moment, d.pixels, 1024 * 768, d.largest);
        if (fails(d)) ++failures;
    }
    return failures;
}

}  // namespace

int verifyBallCulling(Game& game) {
    return compareAtMoments(
        game, "ball", [] { Sphere::cullHiddenFaces = false; }, [] { Sphere::cullHiddenFaces = true; },
        [](const Difference& d) {
            // Where a back face used to win the depth test against the front
            // face at the same silhouette pixel (a rounding tie), that pixel
            // now shows the front face: a level or two on a stray pixel is accepted.
            return d.largest > 2 || d.pixels * 10000 > static_cast<size_t>(1024 * 768);
        });
}

int verifyViewCulling(Game& game) {
    const int failures = compareAtMoments(
        game, "view", [] { viewCulling = false; }, [] { viewCulling = true; },
        // Skipping what no view shows must change no pixel at all.
        [](const Difference& d) { return d.pixels != 0; });
    viewCulling = true;
    return failures;
}

int verifySkyShortcut(Game& game) {
    (void)game;
    std::vector<std::string> files = {"levels/menu_background.txt"};
    std::vector<LevelListEntry> entries;
    loadLevelList("levels/levels.txt", entries);
    for (const LevelListEntry& e : entries) files.push_back(e.file);

    const double views[][2] = {{0.0, 0.0}, {1.1, 0.4}, {2.5, -0.6}, {4.0, 1.2}, {5.5, -1.3}};
    int failures = 0;
    for (const std::string& file : files) {
        auto level = std::make_unique<LevelData>();
        level->load(file);
        theArena->reset();
        theArena->loadLevel(*level);
        for (const auto& v : views) {
            camera(v[0], v[1]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            drawThroughProgram(theArena->skyBox);
            const std::vector<unsigned char> plain = readBack();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            theArena->skyBox.draw();
            const std::vector<unsigned char> fast = readBack();
            size_t differing = 0;
            int largest = 0;  // of a colour channel, 0..255
            for (size_t i = 0; i < plain.size(); i += 4) {
                if (std::memcmp(&plain[i], &fast[i], 3) == 0) continue;
                ++differing;
                for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(plain[i + c] - fast[i + c]));
            }
            std::printf("sky check %-28s yaw %.1f pitch %+.1f: %zu of %d pixels differ, by at most %d\n",
                        file.c_str(), v[0], v[1], differing, 1024 * 768, largest);
            // Fixed-function texturing may round a filtered channel the other
            // way: one level of 255 on a few stray pixels is the most accepted.
            if (largest > 1 || differing * 1000 > plain.size() / 4) ++failures;
        }
    }
    return failures;
}

int verifySpecialisedPrograms(Game& game) {
    if (shader_variants::variantCount() == 0) {
        std::printf("program check: no specialised programs were built\n");
        return 1;
    }
    const Scenario scenarios[] = {Scenario::Menus, Scenario::Shared2, Scenario::Split4, Scenario::Tilt,
                                  Scenario::Fireworks};
    int failures = 0;
    for (Scenario s : scenarios) {
        game.resetToMenu();
        game.loadMenuBackground();
        std::string error;
        if (!setUpScenario(game, s, error)) {
            std::printf("program check %s: %s\n", scenarioName(s), error.c_str());
            ++failures;
            continue;
        }
        for (int moment = 0; moment < 4; ++moment) {
            for (int k = 0; k < 20; ++k) stepScenario(game, s);
            frameTime = 0.0;  // nothing animates between the two pictures
            frozenTime = wallClock();
            setWallClockSource(frozenClock);
            std::vector<unsigned char> pictures[2];
            for (int general = 1; general >= 0; --general) {
                shader_variants::drawWithGeneralProgramOnly(general != 0);
                if (s == Scenario::Menus) {
                    game.drawMenuFrame();
                } else {
                    game.drawMatchFrame();
                }
                pictures[general] = readBack();
            }
            setWallClockSource(nullptr);
            const Difference d = compare(pictures[1], pictures[0]);
            std::printf("program check %-9s moment %d: %zu of %d pixels differ, by at most %d\n", scenarioName(s),
                        moment, d.pixels, 1024 * 768, d.largest);
            // A compiler may round a specialised expression the other way:
            // one level on a few stray pixels is the most accepted.
            if (d.largest > 1 || d.pixels * 10000 > static_cast<size_t>(1024 * 768)) ++failures;
        }
    }
    game.resetToMenu();
    game.loadMenuBackground();
    return failures;
}
