// The virtual 1024 x 768 screen in a drawable of any size: the centred 4:3
// box, the viewports of every view mode and the mouse mapping.
#include <gtest/gtest.h>

#include <vector>

#include "app/game.h"
#include "gfx/virtual_screen.h"

namespace {

PixelRect splitRect(int i, int n) {
    int vp[4];
    Game::splitViewport(i, n, vp);
    return PixelRect{vp[0], vp[1], vp[2], vp[3]};
}

// The views of one mode, in virtual pixels: the shared view, or one per player.
std::vector<PixelRect> viewsOf(int players) {
    if (players == 0) return {PixelRect{0, 0, screenWidth, screenHeight}};
    std::vector<PixelRect> views;
    for (int i = 0; i < players; ++i) views.push_back(splitRect(i, players));
    return views;
}

struct BoxCase {
    int drawableWidth, drawableHeight;
    PixelRect box;
    double scale;
};

const BoxCase kBoxes[] = {
    {1024, 768, {0, 0, 1024, 768}, 1.0},
    {2048, 1536, {0, 0, 2048, 1536}, 2.0},
    {1920, 1080, {240, 0, 1440, 1080}, 1.40625},  // bars left and right
    {800, 600, {0, 0, 800, 600}, 0.78125},
    {1280, 1024, {0, 32, 1280, 960}, 1.25},        // bars above and below
    {1600, 900, {200, 0, 1200, 900}, 1.171875},
};

TEST(VirtualScreen, LargestCentredFourByThreeBox) {
    for (const BoxCase& c : kBoxes) {
        const ScreenBox s = screenBoxFor(c.drawableWidth, c.drawableHeight);
        EXPECT_EQ(s.box, c.box) << c.drawableWidth << " x " << c.drawableHeight;
        EXPECT_DOUBLE_EQ(s.scale, c.scale) << c.drawableWidth << " x " << c.drawableHeight;
    }
    // A drawable with no area (a window being made) keeps the unscaled box.
    EXPECT_EQ(screenBoxFor(0, 0).box, (PixelRect{0, 0, 1024, 768}));
    EXPECT_EQ(screenBoxFor(0, 0).scale, 1.0);
}

struct ViewCase {
    int drawableWidth, drawableHeight;
    int players;  // 0: the shared view
    std::vector<PixelRect> expected;
};

TEST(VirtualScreen, ViewportsOfEveryViewMode) {
    const ViewCase cases[] = {
        {1024, 768, 0, {{0, 0, 1024, 768}}},
        {1024, 768, 4, {{0, 384, 512, 384}, {512, 384, 512, 384}, {0, 0, 512, 384}, {512, 0, 512, 384}}},
        {2048, 1536, 2, {{0, 768, 2048, 768}, {0, 0, 2048, 768}}},
        {1920, 1080, 0, {{240, 0, 1440, 1080}}},
        {1920, 1080, 2, {{240, 540, 1440, 540}, {240, 0, 1440, 540}}},
        {1920, 1080, 3, {{240, 540, 720, 540}, {960, 540, 720, 540}, {240, 0, 720, 540}}},
        {1920, 1080, 4, {{240, 540, 720, 540}, {960, 540, 720, 540}, {240, 0, 720, 540}, {960, 0, 720, 540}}},
        {800, 600, 4, {{0, 300, 400, 300}, {400, 300, 400, 300}, {0, 0, 400, 300}, {400, 0, 400, 300}}},
        {1280, 1024, 0, {{0, 32, 1280, 960}}},
        {1280, 1024, 2, {{0, 512, 1280, 480}, {0, 32, 1280, 480}}},
        {1280, 1024, 4, {{0, 512, 640, 480}, {640, 512, 640, 480}, {0, 32, 640, 480}, {640, 32, 640, 480}}},
    };
    for (const ViewCase& c : cases) {
        const ScreenBox s = screenBoxFor(c.drawableWidth, c.drawableHeight);
        const std::vector<PixelRect> views = viewsOf(c.players);
        ASSERT_EQ(views.size(), c.expected.size());
        for (size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(toDrawable(s, views[i]), c.expected[i])
                << c.drawableWidth << " x " << c.drawableHeight << ", " << c.players << " players, view " << i;
        }
    }
}

// Where the scale is not a round number the quarter views still tile the
// box: no pixel column or row between them, none outside.
TEST(VirtualScreen, SplitViewsTileTheBoxAtOddScales) {
    for (const auto& [w, h] : {std::pair{1366, 768}, {1000, 700}, {641, 481}, {3840, 2160}}) {
        const ScreenBox s = screenBoxFor(w, h);
        for (int n : {2, 4}) {
            long area = 0;
            for (const PixelRect& v : viewsOf(n)) {
                const PixelRect d = toDrawable(s, v);
                area += static_cast<long>(d.w) * d.h;
                EXPECT_GE(d.x, s.box.x);
                EXPECT_GE(d.y, s.box.y);
                EXPECT_LE(d.x + d.w, s.box.x + s.box.w);
                EXPECT_LE(d.y + d.h, s.box.y + s.box.h);
            }
            EXPECT_EQ(area, static_cast<long>(s.box.w) * s.box.h) << w << " x " << h << ", " << n << " views";
        }
    }
}

struct MouseCase {
    int windowWidth, windowHeight;      // SDL's window units
    int drawableWidth, drawableHeight;  // pixels (twice the units on a high-DPI screen)
    double x, y;
    bool inside;
    int vx, vy;
};

TEST(VirtualScreen, MouseInWindowUnitsToTheVirtualScreen) {
    const MouseCase cases[] = {
        {1024, 768, 1024, 768, 0, 0, true, 0, 0},
        {1024, 768, 1024, 768, 1023, 767, true, 1023, 767},
        {2048, 1536, 2048, 1536, 1024, 768, true, 512, 384},
        {2048, 1536, 2048, 1536, 2047, 1535, true, 1023, 767},
        // Bars left and right: the box's corners, and points on each bar.
        {1920, 1080, 1920, 1080, 240, 0, true, 0, 0},
        {1920, 1080, 1920, 1080, 1679, 1079, true, 1023, 767},
        {1920, 1080, 1920, 1080, 239, 540, false, 0, 0},
        {1920, 1080, 1920, 1080, 1680, 540, false, 0, 0},
        {800, 600, 800, 600, 0, 0, true, 0, 0},
        {800, 600, 800, 600, 799, 599, true, 1022, 766},
        {800, 600, 800, 600, 400, 300, true, 512, 384},
        // Bars above and below (mouse y grows downwards).
        {1280, 1024, 1280, 1024, 0, 32, true, 0, 0},
        {1280, 1024, 1280, 1024, 1279, 991, true, 1023, 767},
        {1280, 1024, 1280, 1024, 640, 31, false, 0, 0},
        {1280, 1024, 1280, 1024, 640, 992, false, 0, 0},
        // High DPI: the window is 960 x 540 units over 1920 x 1080 pixels.
        {960, 540, 1920, 1080, 120, 0, true, 0, 0},
        {960, 540, 1920, 1080, 119.5, 270, false, 0, 0},
        {960, 540, 1920, 1080, 480, 270, true, 512, 384},
        {1024, 768, 2048, 1536, 1023.5, 767.5, true, 1023, 767},
    };
    for (const MouseCase& c : cases) {
        const ScreenBox s = screenBoxFor(c.drawableWidth, c.drawableHeight);
        const ScreenPoint p = windowToScreen(s, c.windowWidth, c.windowHeight, c.x, c.y);
        const std::string where = std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight) + " at (" +
                                  std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        EXPECT_EQ(p.inside, c.inside) << where;
        if (c.inside) {
            EXPECT_EQ(p.x, c.vx) << where;
            EXPECT_EQ(p.y, c.vy) << where;
        }
    }
}

// Drags are scaled like positions: across the whole box is 1024 virtual pixels.
TEST(VirtualScreen, MouseMotionScale) {
    EXPECT_DOUBLE_EQ(windowToScreenScale(screenBoxFor(1024, 768), 1024, 768), 1.0);
    EXPECT_DOUBLE_EQ(windowToScreenScale(screenBoxFor(1920, 1080), 1920, 1080) * 1440, 1024.0);
    EXPECT_DOUBLE_EQ(windowToScreenScale(screenBoxFor(2048, 1536), 1024, 768), 1.0);  // high DPI
    EXPECT_DOUBLE_EQ(windowToScreenScale(screenBoxFor(800, 600), 800, 600) * 800, 1024.0);
}

}  // namespace
