// Frame rate of the real renderer: builds the Game as the entry function
// does, puts it into one scenario, warms up, then times every drawn frame
// over the measuring window and prints the median rate and the tail.
//
//   bench_render <scenario> [seconds=10] [warm-up seconds=3]
//   bench_render startup     time from process start to the first menu frame
//   bench_render profile <scenario>   the cost of each piece of a match frame
//   bench_render primitives <scenario>   primitives and vertices the GL sets up per frame
//   bench_render verify      pixel checks of the drawing shortcuts (exit 1 on a difference)
//
// Start-up is counted from RONDAVEX_LAUNCH_NS (CLOCK_REALTIME nanoseconds
// taken by the launching script just before exec) when set, otherwise from
// the process start time the kernel records (10 ms resolution).
#include <GL/glew.h>
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "gfx/window.h"
#include "arena/arena.h"
#include "bodies/sphere.h"
#include "gfx/view.h"
#include "powerups/powerup.h"
#include "frame_profile.h"
#include "frame_stats.h"
#include "pixel_checks.h"
#include "scenario.h"

namespace {

using Clock = std::chrono::steady_clock;

double nowRealtimeSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wall-clock seconds at which this process started.
double processStartSeconds() {
    if (const char* launch = std::getenv("RONDAVEX_LAUNCH_NS")) return std::strtod(launch, nullptr) * 1e-9;
    // Field 22 of /proc/self/stat: start time in clock ticks after boot.
    std::ifstream stat("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double ticks = std::strtod(field.c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double sinceBoot = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    return nowRealtimeSeconds() - (sinceBoot - ticks);
}

int measureStartup() {
    const double start = processStartSeconds();
    Game game;
    game.pauseOnFocusLoss = false;  // other windows share the display
    game.init();
    game.menuStep();  // draws and presents the first menu frame
    glFinish();
    const double ms = (nowRealtimeSeconds() - start) * 1000.0;
    std::printf("startup_ms=%.1f\n", ms);
    return 0;
}

// The game's view answers, less the detail scale of narrow views: every view
// picks its detail as a full-window view would (the split screen's cost
// before detail by on-screen size).
class FullWindowDetail : public ViewSource {
public:
    explicit FullWindowDetail(const ViewSource* views) : views_(views) {}
    Vec3 viewEye() const override { return views_->viewEye(); }
    Vec3 viewHeading() const override { return views_->viewHeading(); }

private:
    const ViewSource* views_;
};

void leaveOut(const std::string& what) {
    if (what.find("powerups") != std::string::npos) theArena->powerups.clear();
    if (what.find("sky") != std::string::npos) theArena->skyBox.displayList = -1;
    if (what.find("culling") != std::string::npos) Sphere::cullHiddenFaces = false;
    if (what.find("detail") != std::string::npos && currentViewSource()) {
        static FullWindowDetail fullWindow(currentViewSource());
        setViewSource(&fullWindow);
    }
}

// CPU seconds used so far by every thread of the process (the rasteriser's
// included): less sensitive to other load on the machine than frame times.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of the calling thread alone: the GL driver's set-up work runs
// here, the rasteriser's in its own threads.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Medians over `frames` frames of what the GL's vertex stage was handed
// (primitives submitted, vertices) and what reached clipping, per frame,
// after two seconds of the scenario on the steady clock (already running).
void countPrimitives(Game& game, Scenario scenario, int frames) {
    if (!GLEW_ARB_pipeline_statistics_query) {
        std::printf("%-9s primitives: the GL has no pipeline statistics queries\n", scenarioName(scenario));
        return;
    }
    for (int f = 0; f < 120; ++f) stepScenarioSteadily(game, scenario);
    const GLenum kinds[3] = {GL_PRIMITIVES_SUBMITTED_ARB, GL_VERTICES_SUBMITTED_ARB, GL_CLIPPING_INPUT_PRIMITIVES_ARB};
    std::vector<double> counts[3];
    GLuint queries[3];
    glGenQueries(3, queries);
    for (int f = 0; f < frames;) {
        for (int k = 0; k < 3; ++k) glBeginQuery(kinds[k], queries[k]);
        const bool drawn = stepScenarioSteadily(game, scenario);
        for (int k = 0; k < 3; ++k) glEndQuery(kinds[k]);
        if (!drawn) continue;
        for (int k = 0; k < 3; ++k) {
            GLuint64 n = 0;
            glGetQueryObjectui64v(queries[k], GL_QUERY_RESULT, &n);
            counts[k].push_back(static_cast<double>(n));
        }
        ++f;
    }
    glDeleteQueries(3, queries);
    double median[3];
    for (int k = 0; k < 3; ++k) {
        std::sort(counts[k].begin(), counts[k].end());
        median[k] = counts[k][counts[k].size() / 2];
    }
    std::printf("%-9s primitives/frame=%.0f vertices/frame=%.0f clipped_input_primitives/frame=%.0f (medians of %d frames)\n",
                scenarioName(scenario), median[0], median[1], median[2], frames);
}

}  // namespace

int main(int argc, char** argv) {
    // Frame rates are measured without vsync or the frame cap.
    setenv("RONDAVEX_UNCAPPED", "1", 1);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_render menus|shared2|split4|tilt|fireworks [seconds] [warm-up] | startup\n");
        return 2;
    }
    std::string name = argv[1];
    if (name == "startup") return measureStartup();
    if (name == "verify") {
        Game game;
        game.pauseOnFocusLoss = false;  // other windows share the display
        game.init();
        int failures = verifySkyShortcut(game);
        failures += verifyRepeatable(game);
        failures += verifyBallCulling(game);
        failures += verifyViewCulling(game);
        failures += verifySpecialisedPrograms(game);
        std::fflush(stdout);
        std::_Exit(failures == 0 ? 0 : 1);
    }
    const bool profile = name == "profile";
    const bool primitives = name == "primitives";
    if (profile || primitives) {
        if (argc < 3) return 2;
        name = argv[2];
        ++argv;
        --argc;
    }

    Scenario scenario;
    if (!scenarioByName(name, scenario)) {
        std::fprintf(stderr, "bench_render: unknown scenario \"%s\"\n", name.c_str());
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const double warmUp = argc > 3 ? std::atof(argv[3]) : 3.0;

    Game game;

    game.pauseOnFocusLoss = false;  // other windows share the display
    game.init();
    // The primitive count and the profile look at the same moments in every
    // run: the steady clock from a fixed time, before the match is set up.
    const bool steady = profile || primitives;
    if (steady) startSteadyClock(game, 1000.0);
    std::string error;
    if (!setUpScenario(game, scenario, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }

    // Diagnostic A/B runs: BENCH_WITHOUT=powerups,sky,culling,detail leaves
    // those out of every frame (culling: every ball face drawn; detail: split
    // views pick their detail as the full window does).
    if (const char* without = std::getenv("BENCH_WITHOUT")) leaveOut(without);

    if (primitives) {
        countPrimitives(game, scenario, 60);
        std::fflush(stdout);
        std::_Exit(0);
    }
    const Clock::time_point warmEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmUp));
    while (!steady && Clock::now() < warmEnd) stepScenario(game, scenario);
    for (int f = 0; steady && f < static_cast<int>(warmUp * 60.0); ++f) stepScenarioSteadily(game, scenario);

    if (profile) {
        profileFrames(game, 40);
        std::fflush(stdout);
        std::_Exit(0);
    }

    std::vector<double> frames;  // seconds between successive presented frames
    frames.reserve(static_cast<size_t>(seconds * 2000.0) + 16);
    const double cpuBegin = processCpuSeconds();
    const double mainBegin = threadCpuSeconds();
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point last = begin;
    int dropped = 0;
    while (last < end) {
        const bool drawn = stepScenario(game, scenario);
        const Clock::time_point t = Clock::now();
        if (!drawn) {
            ++dropped;
            continue;
        }
        frames.push_back(std::chrono::duration<double>(t - last).count());
        last = t;
    }
    const double cpuPerFrame = frames.empty() ? 0.0 : (processCpuSeconds() - cpuBegin) / frames.size();
    const double mainPerFrame = frames.empty() ? 0.0 : (threadCpuSeconds() - mainBegin) / frames.size();
    const char* caption = gameWindow() ? SDL_GetWindowTitle(gameWindow()) : "";
    const FrameStats s = frameStats(frames);
    std::printf(
        "%-9s frames=%zu median_fps=%.1f mean_fps=%.1f p95_ms=%.2f p99_ms=%.2f max_ms=%.2f max/median=%.2f "
        "cpu_ms/frame=%.1f main_thread_ms/frame=%.1f dropped_steps=%d caption=\"%s\"\n",
        scenarioName(scenario), frames.size(), s.medianFps, s.meanFps, s.p95 * 1000.0, s.p99 * 1000.0,
        s.max * 1000.0, s.max / s.median, cpuPerFrame * 1000.0, mainPerFrame * 1000.0, dropped, caption ? caption : "");
    std::fflush(stdout);
    // The game ends by exit, never by destroying its Game: so does the bench.
    std::_Exit(0);
}
