// Where a frame's time goes: the pieces of a match frame drawn one by one in
// the order and GL state of the real frame, each finished with glFinish and
// timed, so the rasteriser's share of each piece shows. A diagnostic: the
// frame is not identical to the game's (the pieces are serialised), only
// its cost is split up.
#include "frame_profile.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/game.h"
#include "gfx/shader.h"
#include "gfx/view.h"
#include "gfx/window.h"
#include "arena/arena.h"
#include "arena/physics_world.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "effects/missile_particle_effects.h"
#include "effects/particle_effects.h"
#include "powerups/powerup.h"
#include "scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

// The values index pieceNames and the Timer arrays, so a new piece needs its name at the same
// position and must come before PieceCount, which sizes them.
enum Piece { Clear, Sky, Surfaces, Balls, Powerups, Volumes, Darken, Effects, HudPiece, Swap, PieceCount };
const char* const pieceNames[PieceCount] = {"clear", "sky", "surfaces", "balls", "powerups",
                                            "shadow volumes", "darkening", "effects", "hud", "swap"};

// CPU seconds of every thread of the process so far.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A stopwatch that charges everything since the previous lap to the piece named in the current
// one. Call start, then the laps, then stop, once per frame. Laps of the same piece add up over
// views and frames.
struct Timer {
    double totals[PieceCount] = {};     // wall seconds
    double cpuTotals[PieceCount] = {};  // CPU seconds, all threads
    double primitives[PieceCount] = {};  // primitives handed to the GL
    Clock::time_point last;
    double lastCpu = 0.0;
    double lastLap = 0.0;
    // Stays 0 when the GL lacks pipeline statistics, in which case lap and stop leave queries
    // alone and the primitive totals remain 0.
    GLuint query = 0;
    void start() {
        // Waits for work issued earlier, which would otherwise be charged to the first piece.
        glFinish();
        if (GLEW_ARB_pipeline_statistics_query) {
            if (query == 0) glGenQueries(1, &query);
            glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, query);
        }
        last = Clock::now();
        lastCpu = cpuSeconds();
    }
    void lap(Piece p) {
        // GL calls may return before their work is done. Waiting here puts the drawing cost on
        // this piece rather than on a later one.
        glFinish();
        const Clock::time_point t = Clock::now();
        const double cpu = cpuSeconds();
        lastLap = std::chrono::duration<double>(t - last).count();
        totals[p] += lastLap;
        cpuTotals[p] += cpu - lastCpu;
        if (query != 0) {
            // The query has to end before its result can be read, and it begins again at once for
            // the next piece.
            glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
            GLuint64 n = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
            primitives[p] += static_cast<double>(n);
            glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, query);
        }
        // The clocks are read again so that fetching the query result is charged to no piece.
        last = Clock::now();
        lastCpu = cpuSeconds();
    }
    void stop() {
        if (query != 0) glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
    }
};

// Expects the view's projection and camera matrices to be loaded already. A view of -1 means the
// full window, and 0 or more is a split view.
void drawView(Game& game, Arena& arena, int view, Timer& timer) {
    const Vec3 light = arena.lightPosition();
    const GLfloat where[4] = {static_cast<GLfloat>(light.x), static_cast<GLfloat>(light.y),
                              static_cast<GLfloat>(light.z), 1.0f};
    glEnable(GL_LIGHT0);
    // GL transforms the position by the current modelview matrix, so this must follow gluLookAt
    // and be repeated for each view. The fourth component, 1, makes it a point light rather than a
    // direction.
    glLightfv(GL_LIGHT0, GL_POSITION, where);
    arena.skyBox.draw();
    timer.lap(Sky);
    if (arena.surfaceList) glCallList(arena.surfaceList.get());
    timer.lap(Surfaces);
    for (auto& p : arena.players) {
        if (p->inPlay()) p->ball->draw(false);
    }
    timer.lap(Balls);
    for (auto& powerup : arena.powerups) {
        glPushMatrix();
        powerup->draw();
        glPopMatrix();
        // The additional lap makes lastLap the cost of this powerup alone. It still adds to the
        // same total, so the lap after the loop picks up only the remainder.
        if (std::getenv("BENCH_PROFILE_POWERUPS")) {
            timer.lap(Powerups);
            GLdouble mv[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, mv);
            const Vec3& q = powerup->position;
            // The matrix is stored by columns, so elements 2, 6, 10 and 14 form the row that gives
            // eye-space z. Points ahead of the camera come out negative: seen from z = 10 looking
            // towards the origin, the origin has z = -10. The matrix is the camera's alone again,
            // thanks to the pop above.
            const double eyeZ = mv[2] * q.x + mv[6] * q.y + mv[10] * q.z + mv[14];
            std::printf("    view %d powerup type %d at distance %d eye z %.0f: %.2f ms\n", view, powerup->typeIndex,
                        distanceFromEye(powerup->position), eyeZ, timer.lastLap * 1000.0);
        }
    }
    timer.lap(Powerups);

    countShadowVolumes(arena);
    timer.lap(Volumes);
    darkenShadowedPixels(true);
    timer.lap(Darken);

    setUniformInt(uniforms::lighting, 0);
    setUniformInt(uniforms::shouldModulate, 1);
    // Without depth writes, an effect drawn early cannot hide one drawn later behind it.
    glDepthMask(GL_FALSE);
    for (auto& effect : arena.effects) effect->draw();
    glEnable(GL_BLEND);
    // Additive blending: a trail colour of 0.4 at alpha 0.5 over 0.3 gives 0.5. Trails only
    // brighten what is there, so their order does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (auto& trail : arena.missileTrails) trail->draw();
    glDisable(GL_BLEND);
    // Must be on again before the next frame, because glClear leaves the depth buffer untouched
    // while depth writes are off.
    glDepthMask(GL_TRUE);
    setUniformInt(uniforms::lighting, 1);
    setUniformInt(uniforms::shouldModulate, 0);
    timer.lap(Effects);

    if (view >= 0) {
        game.hud.drawSplitView(view);
    } else {
        game.hud.drawFullWindow();
    }
    timer.lap(HudPiece);
}

}  // namespace

// Needs a match set up in theArena and at least one frame, since the averages divide by `frames`.
// It does not call the arena's update between frames.
void profileFrames(Game& game, int frames) {
    Arena& arena = *theArena;
    Timer timer;
    for (int f = 0; f < frames; ++f) {
        timer.start();
        refreshScreenBox();
        // Done once, ahead of the views: glClear is not bounded by the viewport, so clearing
        // inside the loop could wipe views already drawn.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        timer.lap(Clear);
        if (game.splitScreen) {
            const int n = static_cast<int>(arena.players.size());
            for (int i = 0; i < n; ++i) {
                game.viewIndex = i;
                int vp[4];
                Game::splitViewport(i, n, vp);
                setVirtualViewport(PixelRect{vp[0], vp[1], vp[2], vp[3]});
                // No lap separates the camera set-up from the sky, so its small cost is counted
                // there.
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                gluPerspective(90.0 + game.fovOffset, game.splitAspect(n), 1.0, 3000.0);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                Vec3 from, to;
                bool missileView = false;
                game.playerViewCamera(i, from, to, missileView);
                gluLookAt(from.x, from.y, from.z, to.x, to.y, to.z, 0.0, 1.0, 0.0);
                drawView(game, arena, i, timer);
            }
        } else {
            game.viewIndex = -1;
            setVirtualViewport(PixelRect{0, 0, screenWidth, screenHeight});
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // The angle is the vertical one. An aspectFactor of 1 gives a 4:3 picture, and 4/3
            // gives 16:9.
            gluPerspective(90.0 + game.fovOffset, game.aspectFactor * 4.0 / 3.0, 1.0, 3000.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(game.eye.x, game.eye.y, game.eye.z, game.target.x, game.target.y, game.target.z, 0.0, 1.0,
                      0.0);
            drawView(game, arena, -1, timer);
        }
        swapWindowBuffers();
        timer.lap(Swap);
        // Ends the query that the last lap began, as the next start may not begin one that is
        // still active.
        timer.stop();
    }
    // The shares are taken of the summed laps, not of the elapsed time. With 40 frames, a piece
    // totalling 0.2 s out of 0.8 s prints as 5 ms and 25%.
    double sum = 0.0;
    for (double t : timer.totals) sum += t;
    double cpuSum = 0.0;
    for (double t : timer.cpuTotals) cpuSum += t;
    std::printf("profile: %d frames, %.2f ms a frame when serialised, %.1f ms CPU (all threads)\n", frames,
                sum * 1000.0 / frames, cpuSum * 1000.0 / frames);
    for (int p = 0; p < PieceCount; ++p) {
        std::printf("  %-15s %7.2f ms %5.1f%%   CPU %7.2f ms %5.1f%%   %7.0f primitives\n", pieceNames[p],
                    timer.totals[p] * 1000.0 / frames, 100.0 * timer.totals[p] / sum,
                    timer.cpuTotals[p] * 1000.0 / frames, 100.0 * timer.cpuTotals[p] / cpuSum,
                    timer.primitives[p] / frames);
    }
}
