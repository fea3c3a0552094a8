// Frame pacing: which of vsync, plain vsync and the frame cap a context
// gets, the cap's schedule, and RONDAVEX_UNCAPPED turning both off.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "gfx/window.h"
#include "support/gl_context.h"

namespace {

struct PacingCase {
    bool uncapped;
    std::vector<int> taken;  // swap intervals the driver takes
    FramePacing expected;
    std::vector<int> asked;  // the intervals tried, in order
};

TEST(FramePacing, TheFirstSwapIntervalTheDriverTakesElseTheCap) {
    const PacingCase cases[] = {
        {false, {-1, 1, 0}, FramePacing::adaptiveVsync, {-1}},
        {false, {1, 0}, FramePacing::vsync, {-1, 1}},
        {false, {0}, FramePacing::frameCap, {-1, 1}},
        {false, {}, FramePacing::frameCap, {-1, 1}},
        // Uncapped: vsync off whatever the driver offers.
        {true, {-1, 1, 0}, FramePacing::uncapped, {0}},
        {true, {}, FramePacing::uncapped, {0}},
    };
    for (const PacingCase& c : cases) {
        std::vector<int> asked;
        const FramePacing got = choosePacing(c.uncapped, [&](int interval) {
            asked.push_back(interval);
            for (int t : c.taken)
                if (t == interval) return true;
            return false;
        });
        EXPECT_EQ(got, c.expected) << "uncapped " << c.uncapped << ", " << c.taken.size() << " intervals taken";
        EXPECT_EQ(asked, c.asked) << "uncapped " << c.uncapped << ", " << c.taken.size() << " intervals taken";
    }
}

TEST(FramePacing, TheCapRunsAtTheDisplaysRefreshRateOr60) {
    EXPECT_EQ(frameCapRateFor(0), 60) << "a display that does not say";
    EXPECT_EQ(frameCapRateFor(-1), 60);
    EXPECT_EQ(frameCapRateFor(75), 75);
    EXPECT_EQ(frameCapRateFor(144), 144);
}

TEST(FramePacing, CapScheduleWaitsForEachFrameAndRestartsAfterALateOne) {
    using Clock = FrameCapSchedule::Clock;
    using std::chrono::milliseconds;
    const Clock::time_point t0{};
    const auto ms = [&](double v) {
        return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(v));
    };
    FrameCapSchedule cap(50);  // 20 ms a frame
    EXPECT_EQ(cap.presentAt(ms(0)), ms(0)) << "the first frame goes at once";
    EXPECT_EQ(cap.presentAt(ms(5)), ms(20)) << "an early frame waits for its time";
    EXPECT_EQ(cap.presentAt(ms(21)), ms(40)) << "the schedule keeps its own beat";
    EXPECT_EQ(cap.presentAt(ms(40)), ms(60));
    // 30 ms late: presented at once, and the next one a period later, not
    // two frames hurried to catch up.
    EXPECT_EQ(cap.presentAt(ms(90)), ms(90));
    EXPECT_EQ(cap.presentAt(ms(91)), ms(110));

    FrameCapSchedule none(0);
    EXPECT_EQ(none.presentAt(ms(3)), ms(3)) << "no cap, no wait";
    EXPECT_EQ(none.presentAt(ms(4)), ms(4));
}

// On the real context: the pacing chosen agrees with the swap interval the
// context holds, and RONDAVEX_UNCAPPED=1 leaves it at 0.
TEST(FramePacing, RealContextAgreesWithItsSwapInterval) {
    GlContext& gl = GlContext::get();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    const char* saved = std::getenv("RONDAVEX_UNCAPPED");
    setenv("RONDAVEX_UNCAPPED", "1", 1);
    setUpFramePacing(gl.window());
    EXPECT_EQ(framePacing(), FramePacing::uncapped);
    EXPECT_EQ(frameCapRate(), 0);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    unsetenv("RONDAVEX_UNCAPPED");
    setUpFramePacing(gl.window());
    switch (framePacing()) {
        case FramePacing::adaptiveVsync: EXPECT_EQ(SDL_GL_GetSwapInterval(), -1); break;
        case FramePacing::vsync: EXPECT_EQ(SDL_GL_GetSwapInterval(), 1); break;
        case FramePacing::frameCap: EXPECT_GT(frameCapRate(), 0); break;
        case FramePacing::uncapped: ADD_FAILURE() << "uncapped without RONDAVEX_UNCAPPED"; break;
    }
    setenv("RONDAVEX_UNCAPPED", "0", 1);
    setUpFramePacing(gl.window());
    EXPECT_NE(framePacing(), FramePacing::uncapped) << "only 1 turns the pacing off";

    if (saved) setenv("RONDAVEX_UNCAPPED", saved, 1);
    else unsetenv("RONDAVEX_UNCAPPED");
    setUpFramePacing(gl.window());  // as the environment had it
}

}  // namespace
