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

constexpr int screenPixels = 1024 * 768;

struct Picture {
    std::vector<unsigned char> rgba;
    std::vector<float> depth;  // window depth, 0..1
};

Picture readBack() {
    Picture p{std::vector<unsigned char>(screenPixels * 4), std::vector<float>(screenPixels)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glReadPixels(0, 0, 1024, 768, GL_DEPTH_COMPONENT, GL_FLOAT, p.depth.data());
    return p;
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

struct Difference {
    size_t pixels = 0;
    size_t overOneLevel = 0;
    int largest = 0;  // of a colour channel, 0..255
    // Differing pixels whose depths lie further apart than a rounding tie.
    size_t depthApart = 0;
};

// Depths closer than this are one surface's rounding tie (silhouette pixels
// differ by about 1e-4); what lies behind a ball is far beyond it.
constexpr float depthTie = 1e-3f;

Difference compare(const Picture& a, const Picture& b) {
    Difference d;
    for (size_t i = 0; i < a.depth.size(); ++i) {
        const unsigned char* pa = &a.rgba[i * 4];
        const unsigned char* pb = &b.rgba[i * 4];
        if (std::memcmp(pa, pb, 3) == 0) continue;
        ++d.pixels;
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(pa[c] - pb[c]));
        d.largest = std::max(d.largest, largest);
        if (largest > 1) ++d.overOneLevel;
        if (std::fabs(a.depth[i] - b.depth[i]) > depthTie) ++d.depthApart;
    }
    return d;
}

// More than `perTenThousand` / 10,000 of the pixels differ.
bool tooMany(size_t pixels, size_t perTenThousand) {
    return pixels * 10000 > perTenThousand * static_cast<size_t>(screenPixels);
}

void drawFrame(Game& game, Scenario s) {
    if (s == Scenario::Menus) {
        game.drawMenuFrame();
    } else {
        game.drawMatchFrame();
    }
}

// One picture of the current moment. Nothing may tell two pictures of a
// moment apart but the shortcut under test: no time passes (frameTime is
// zero and the steady clock moves only with the steps), and the generator
// that gives every particle billboard a fresh random turn in each frame
// starts from the same seed.
Picture picture(Game& game, Scenario s, unsigned seed, const std::function<void()>& setUp) {
    setUp();
    frameTime = 0.0;
    std::srand(seed);
    drawFrame(game, s);
    return readBack();
}

// The moments a check looks at.
struct Plan {
    Scenario scenario;
    int moments;
    int stepsBetween;
    int sharedFrom;  // the moment from which a split screen shows the shared view
};

// Two pictures of each moment of the plan, one after `plain` and one after
// `shortcut`, compared and printed; `fails` judges each difference. The
// scenario starts from the menus and runs on the steady clock from a seeded
// generator, so every run shows the same moments. Ends in the menus with
// the shortcut taken; returns the number of moments that failed.
int compareAtMoments(Game& game, const char* check, const Plan& plan, const std::function<void()>& plain,
                     const std::function<void()>& shortcut, const std::function<bool(const Difference&)>& fails) {
    game.resetToMenu();
    game.loadMenuBackground();
    std::srand(1);
    startSteadyClock(game, 1000.0);
    std::string error;
    if (!setUpScenario(game, plan.scenario, error)) {
        std::printf("%s check %s: %s\n", check, scenarioName(plan.scenario), error.c_str());
        stopSteadyClock();
        return 1;
    }
    int failures = 0;
    for (int moment = 0; moment < plan.moments; ++moment) {
        for (int k = 0; k < plan.stepsBetween; ++k) stepScenarioSteadily(game, plan.scenario);
        if (moment == plan.sharedFrom && game.splitScreen) game.handleKeyDown(SDL_SCANCODE_M, SDLK_m);
        const unsigned seed = 1000u + static_cast<unsigned>(moment);
        const Picture before = picture(game, plan.scenario, seed, plain);
        const Picture after = picture(game, plan.scenario, seed, shortcut);
        const Difference d = compare(before, after);
        const char* view = plan.scenario == Scenario::Menus ? "menus" : game.splitScreen ? "split view" : "shared view";
        std::printf("%s check %-9s %-11s moment %2d: %zu of %d pixels differ, by at most %d", check,
                    scenarioName(plan.scenario), view, moment, d.pixels, screenPixels, d.largest);
        if (d.depthApart != 0) std::printf(" (%zu at another depth)", d.depthApart);
        std::printf("\n");
        if (fails(d)) ++failures;
    }
    stopSteadyClock();
    plain();
    shortcut();
    game.resetToMenu();
    game.loadMenuBackground();
    return failures;
}

// Split screen for six moments, then the shared view.
const Plan matchPlan{Scenario::Split4, 12, 15, 6};

void allShortcutsOn() {
    Sphere::cullHiddenFaces = true;
    viewCulling = true;
    shader_variants::drawWithGeneralProgramOnly(false);
}

const Scenario everyScenario[] = {Scenario::Menus, Scenario::Shared2, Scenario::Split4, Scenario::Tilt,
                                  Scenario::Fireworks};

}  // namespace

int verifyRepeatable(Game& game) {
    int failures = 0;
    for (Scenario s : everyScenario) {
        failures += compareAtMoments(game, "repeat", Plan{s, 4, 20, -1}, allShortcutsOn, allShortcutsOn,
                                     // The same drawing of the same state must give the same pixels.
                                     [](const Difference& d) { return d.pixels != 0; });
    }
    return failures;
}

int verifyBallCulling(Game& game) {
    return compareAtMoments(
        game, "ball", matchPlan, [] { Sphere::cullHiddenFaces = false; }, [] { Sphere::cullHiddenFaces = true; },
        [](const Difference& d) {
            // Where a back face won the depth test against the front face at
            // a silhouette pixel (a rounding tie), the pixel now shows the
            // front face: by any number of levels, as the back face showed
            // the skin's far side, but at the same depth. A face culled that
            // could show would open onto what lies behind it, far deeper.
            return d.depthApart != 0 || tooMany(d.pixels, 1);
        });
}

int verifyViewCulling(Game& game) {
    return compareAtMoments(
        game, "view", matchPlan, [] { viewCulling = false; }, [] { viewCulling = true; },
        // Skipping what no view shows must change no pixel at all.
        [](const Difference& d) { return d.pixels != 0; });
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
            auto skyPicture = [](const std::function<void()>& draw) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                draw();
                return readBack();
            };
            SkyBox& sky = theArena->skyBox;
            const Picture plain = skyPicture([&sky] { drawThroughProgram(sky); });
            const Difference again = compare(plain, skyPicture([&sky] { drawThroughProgram(sky); }));
            const Difference d = compare(plain, skyPicture([&sky] { sky.draw(); }));
            std::printf("sky check %-28s yaw %.1f pitch %+.1f: %zu of %d pixels differ, by at most %d"
                        " (drawn again the plain way: %zu)\n",
                        file.c_str(), v[0], v[1], d.pixels, screenPixels, d.largest, again.pixels);
            // Fixed-function texturing rounds a filtered channel its own way:
            // one level on a few stray pixels, two on a pixel or two (seen
            // where the ceiling is looked at steeply, the image minified most).
            if (again.pixels != 0 || d.largest > 2 || d.overOneLevel > 8 || tooMany(d.pixels, 10)) ++failures;
        }
    }
    return failures;
}

int verifySpecialisedPrograms(Game& game) {
    if (shader_variants::variantCount() == 0) {
        std::printf("program check: no specialised programs were built\n");
        return 1;
    }
    int failures = 0;
    for (Scenario s : everyScenario) {
        failures += compareAtMoments(
            game, "program", Plan{s, 4, 20, -1}, [] { shader_variants::drawWithGeneralProgramOnly(true); },
            [] { shader_variants::drawWithGeneralProgramOnly(false); },
            // A compiler may round a specialised expression the other way:
            // one level on a few stray pixels is the most accepted.
            [](const Difference& d) { return d.largest > 1 || tooMany(d.pixels, 1); });
    }
    return failures;
}
