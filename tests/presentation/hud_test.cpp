// Heads-up display: column layout, panels, missile marks, radar and the
// winner text, read back from the frame buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/arena.h"
#include "players/player.h"
#include "bodies/sphere.h"
#include "presentation/hud.h"
#include "presentation_gl.h"

namespace {

// An Arena of n players standing at the given positions, installed as theArena.
class ArenaOfPlayers {
public:
    // Also shows its players on `hud`.
    ArenaOfPlayers(int n, Hud& hud) : ArenaOfPlayers(n) {
        hud_ = &hud;
        hud.show(&arena.players);
    }
    explicit ArenaOfPlayers(int n) {
        previous_ = theArena;
        theArena = &arena;
        for (int i = 0; i < n; ++i) {
            arena.addPlayer(i);
            arena.players.back()->ball->position = Vec3();  // all at the origin unless moved
        }
    }
    ~ArenaOfPlayers() {
        if (hud_) hud_->show(nullptr);
        theArena = previous_;
    }
    Player& player(int i) { return *arena.players[static_cast<size_t>(i)]; }
    Arena arena;

private:
    Hud* hud_ = nullptr;
    Arena* previous_ = nullptr;
};

// players -> left edges of their full-window columns
struct ColumnCase {
    int players;
    std::vector<int16_t> columns;
};

TEST(HudLayout, ColumnsShareTheWindowWidth) {
    const ColumnCase cases[] = {
        {1, {20}}, {2, {20, 512}}, {3, {20, 348, 676}}, {4, {20, 266, 512, 758}}};
    Hud hud;
    for (const ColumnCase& c : cases) {
        ArenaOfPlayers world(c.players, hud);
        hud.setup(c.players);
        EXPECT_EQ(hud.panelX, c.columns) << c.players << " players";
        EXPECT_EQ(hud.panelY, std::vector<int16_t>(static_cast<size_t>(c.players), 80));
    }
    hud.setup(0);
    EXPECT_TRUE(hud.panelX.empty());
    EXPECT_TRUE(hud.panelY.empty());
}

TEST(HudLayout, FontIsTheHudFaceAtSize20) {
    Hud hud;
    EXPECT_STREQ(hud.textFont.fontPath, "resources/ComicSansMS-Bold.ttf");
    EXPECT_EQ(hud.textFont.size, 20);
    EXPECT_EQ(hud.textFont.color.r, 150);
    EXPECT_EQ(hud.textFont.color.g, 255);
    EXPECT_EQ(hud.textFont.color.b, 255);
    EXPECT_FALSE(hud.winnerText.exists());
}

// offset from the player's ball, camera heading -> shown?, mark offset in pixels
struct RadarCase {
    const char* what;
    Vec3 offset;
    Vec3 heading;
    bool shown;
    double dx, dy;
};

TEST(HudRadar, MarksAreHeadingUpWithin120Units) {
    const Vec3 north = Vec3::raw(0, 0, -1);
    const RadarCase cases[] = {
        {"ahead, heading -z", Vec3::raw(0, 0, -60), north, true, 0, 30},
        {"to the right, heading -z", Vec3::raw(60, 0, 0), north, true, 30, 0},
        {"ahead, heading +x", Vec3::raw(60, 0, 0), Vec3::raw(1, 0, 0), true, 0, 30},
        {"ahead, heading -x", Vec3::raw(-60, 0, 0), Vec3::raw(-1, 0, 0), true, 0, 30},
        {"ahead, heading +z", Vec3::raw(0, 0, 60), Vec3::raw(0, 0, 1), true, 0, 30},
        {"behind, heading +x", Vec3::raw(-60, 0, 0), Vec3::raw(1, 0, 0), true, 0, -30},
        {"height is ignored", Vec3::raw(0, 50, -60), north, true, 0, 30},
        {"119 units away", Vec3::raw(0, 0, -119), north, true, 0, 59.5},
        {"120 units away", Vec3::raw(0, 0, -120), north, false, 0, 0},
        {"120 units counting height", Vec3::raw(0, 72, -96), north, false, 0, 0},
        {"same spot", Vec3::raw(0, 0, 0), north, false, 0, 0},
    };
    for (const RadarCase& c : cases) {
        double dx = 0, dy = 0;
        EXPECT_EQ(Hud::radarMark(c.offset, c.heading, dx, dy), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR(dx, c.dx, 1e-3) << c.what;
        EXPECT_NEAR(dy, c.dy, 1e-3) << c.what;
    }
}

class HudDrawTest : public PresentationGlTest {
protected:
    void SetUp() override {
        PresentationGlTest::SetUp();
        // Marks and radar draw after a label, whose text quad leaves "lighting" at 0.
        setUniformInt(uniforms::lighting, 0);
    }

    static bool isGreenMark(const uint8_t* p) { return p[0] > 100 && p[1] > 240 && p[2] > 100 && p[2] < 160; }
    static bool isBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
};

TEST_F(HudDrawTest, AtMostFiveMissileMarksAreShown) {
    // carried -> marks shown, returned row height
    const int cases[][3] = {{0, 0, 0}, {1, 1, 15}, {5, 5, 15}, {6, 5, 15}};
    Hud hud;
    ArenaOfPlayers world(1, hud);
    for (const auto& c : cases) {
        GlContext::get().resetState();
        setUniformInt(uniforms::lighting, 0);
        world.player(0).missiles = c[0];
        EXPECT_EQ(hud.drawMissiles(0, 100, 300), c[2]) << c[0] << " missiles";
        Pixels p = readPixels(0, 0, 1024, 768);
        // Each mark is a triangle pointing right; sample inside it, 5 in from its left edge.
        for (int k = 0; k < 7; ++k) {
            const bool expected = k < c[1];
            EXPECT_EQ(isGreenMark(p.at(100 + 25 * k + 5, 295)), expected) << c[0] << " missiles, mark " << k;
        }
    }
}

TEST_F(HudDrawTest, PanelShowsLabelAndOneDiscPerLife) {
    Hud hud;
    ArenaOfPlayers world(2, hud);
    hud.setup(2);
    world.player(1).lives = 3;
    hud.drawFullWindow();
    Pixels p = readPixels(0, 0, 1024, 768);

    TextTexture label = cachedText("Player 2", hud.labelCache, hud.textFont);
    // The label of player 2 lies in its column, above the baseline 80.
    int labelPixels = 0;
    for (int y = 80; y < 80 + label.texHeight; ++y)
        for (int x = 512; x < 512 + label.width; ++x) labelPixels += !isBlack(p.at(x, y));
    EXPECT_GT(labelPixels, 50);

    // Lives: discs centred at (x + 10 + 35 k, 93 - label height).
    const int y = 93 - label.height;
    auto isLifeBlue = [](const uint8_t* px) { return px[0] > 120 && px[0] < 135 && px[2] > 250; };
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(isLifeBlue(p.at(512 + 10 + 35 * k, y)), k < 3) << "player 2, life " << k;
        EXPECT_EQ(isLifeBlue(p.at(20 + 10 + 35 * k, y)), k < 4) << "player 1, life " << k;
    }
}

TEST_F(HudDrawTest, RadarSitsAtTheRightOfEachSplitView) {
    // players -> view width the radar is placed for
    const int cases[][2] = {{2, 1024}, {3, 512}, {4, 512}};
    for (const auto& c : cases) {
        GlContext::get().resetState();
        setUniformInt(uniforms::lighting, 0);
        Hud hud;
        ArenaOfPlayers world(c[0], hud);
        world.player(1).ball->position = Vec3::raw(0, 0, -60);  // 60 units ahead of player 0
        glViewport(0, 0, c[1], 384);
        hud.drawRadar(0);
        Pixels p = readPixels(0, 0, c[1], 384);
        const int cx = c[1] - 80;
        EXPECT_TRUE(isBlack(p.at(cx - 65, 80))) << c[0] << " players: left of the radar";
        EXPECT_FALSE(isBlack(p.at(cx - 40, 80))) << c[0] << " players: radar background";
        EXPECT_TRUE(isBlack(p.at(cx + 65, 80))) << c[0] << " players: right of the radar";
        // Own mark darker than the background around it; the opponent 30 pixels up in green.
        EXPECT_LT(p.at(cx, 80)[2], p.at(cx - 40, 80)[2]) << c[0] << " players";
        EXPECT_GT(p.at(cx, 110)[1], 150) << c[0] << " players: opponent mark";
        EXPECT_LT(p.at(cx - 40, 80)[1], 150) << c[0] << " players: background is not green";
    }
}

TEST_F(HudDrawTest, RadarLeavesOutFarAndCoincidentPlayers) {
    Hud hud;
    ArenaOfPlayers world(4, hud);
    world.player(1).ball->position = Vec3::raw(0, 0, -119);  // shows near the rim
    world.player(2).ball->position = Vec3::raw(120, 0, 0);   // too far: would be at the right rim
    world.player(3).ball->position = Vec3::raw(0, 0, 0);     // same spot as player 0
    glViewport(0, 0, 512, 384);
    hud.drawRadar(0);
    Pixels p = readPixels(0, 0, 512, 384);
    const int cx = 432;
    EXPECT_GT(p.at(cx, 80 + 57)[1], 150) << "the player 119 units ahead";
    EXPECT_LT(p.at(cx + 57, 80)[1], 150) << "the player 120 units to the right";

    // The centre looks the same as with the fourth player far away.
    const std::vector<uint8_t> centre(p.at(cx, 80), p.at(cx, 80) + 3);
    GlContext::get().resetState();
    setUniformInt(uniforms::lighting, 0);
    world.player(3).ball->position = Vec3::raw(0, -600, 0);
    glViewport(0, 0, 512, 384);
    hud.drawRadar(0);
    Pixels alone = readPixels(0, 0, 512, 384);
    EXPECT_EQ(centre, std::vector<uint8_t>(alone.at(cx, 80), alone.at(cx, 80) + 3));
}

TEST_F(HudDrawTest, WinnerTextReplacesThePanelsUntilDeleted) {
    Hud hud;
    ArenaOfPlayers world(2, hud);
    hud.setup(2);
    TextTexture label = cachedText("Player 1", hud.labelCache, hud.textFont);
    hud.prepareWinnerText(1);
    ASSERT_TRUE(hud.winnerText.exists());
    EXPECT_EQ(hud.textFont.size, 20) << "labels keep size 20";
    EXPECT_GT(hud.winnerText.height, label.height + 10) << "the winner text is rendered at size 40";

    hud.drawFullWindow();
    saveScreenshot("hud_winner_text.png");
    Pixels p = readPixels(0, 0, 1024, 768);
    int panelPixels = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 1024; ++x) panelPixels += !isBlack(p.at(x, y));
    EXPECT_EQ(panelPixels, 0) << "no panels while the winner text shows";

    // Centred, with the texture's top 50 pixels below the top of the window.
    const int left = (1024 - hud.winnerText.width) / 2;
    const int top = 718;
    int textPixels = 0, outside = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool inBox = x >= left && x < left + hud.winnerText.width && y < top &&
                               y >= top - hud.winnerText.height;
            (inBox ? textPixels : outside) += !isBlack(p.at(x, y));
        }
    }
    EXPECT_GT(textPixels, 500);
    EXPECT_EQ(outside, 0);

    const uint32_t name = hud.winnerText.texture;
    hud.deleteWinnerText();
    EXPECT_FALSE(hud.winnerText.exists());
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
