// The shared camera, the split-screen layout and the per-player views.
#include <cmath>

#include "gfx/view.h"
#include "app_game_fixture.h"

namespace {

using CamerasTest = WindowlessGameTest;

void expectNear(const Vec3& a, const Vec3& b, double tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CamerasTest, SharedCameraAxesPointForwardAndRightAlongTheGround) {
    // Camera at (0, 50, 60) looks towards -z; right is +x with length 1/sqrt 2.
    expectNear(game->camForward, Vec3(0, 0, -1), 1e-7, "forward");
    expectNear(game->camRight, Vec3(1 / std::sqrt(2.0), 0, 0), 1e-7, "right");
}

// A left drag of 800 pixels is one full turn about the origin; 200 is a
// quarter turn, which brings the camera from +z to -x.
TEST_F(CamerasTest, EightHundredPixelDragIsOneFullTurn) {
    const Vec3 start = game->eye;
    game->dragX = 200;
    game->updateSharedCamera();
    expectNear(game->eye, Vec3(-60, 50, 0), 1e-4, "quarter turn");
    game->dragX = 600;
    game->updateSharedCamera();
    expectNear(game->eye, start, 1e-4, "full turn");
    game->dragX = 0;
    game->dragY = 7;
    game->updateSharedCamera();
    EXPECT_NEAR(game->eye.y, 57.0, 1e-9);
}

TEST_F(CamerasTest, RightDragMovesAlongTheLineThroughTheOriginOnePixelPerUnit) {
    const double before = game->eye.length();
    const Vec3 direction = normalized(game->eye);
    game->rightDragY = 10;
    game->updateSharedCamera();
    EXPECT_NEAR(game->eye.length(), before + 10.0, 1e-5);
    expectNear(normalized(game->eye), direction, 1e-6, "direction");
    game->rightDragY = -25;
    game->updateSharedCamera();
    EXPECT_NEAR(game->eye.length(), before - 15.0, 1e-5);
}

TEST_F(CamerasTest, OrbitTurnsOnlyTheHorizontalPart) {
    game->orbitCamera(400.0f);  // half a turn
    expectNear(game->eye, Vec3(0, 50, -60), 1e-4, "half orbit");
    expectNear(game->camForward, Vec3(0, 0, 1), 1e-6, "forward follows");
}

// Viewports (x, y, w, h) of player views: stacked halves for two players,
// quarters otherwise.
TEST_F(CamerasTest, SplitScreenViewportTable) {
    const struct {
        int players, view, x, y, w, h;
    } table[] = {
        {2, 0, 0, 384, 1024, 384}, {2, 1, 0, 0, 1024, 384},
        {3, 0, 0, 384, 512, 384},  {3, 1, 512, 384, 512, 384}, {3, 2, 0, 0, 512, 384},
        {4, 0, 0, 384, 512, 384},  {4, 1, 512, 384, 512, 384}, {4, 2, 0, 0, 512, 384},
        {4, 3, 512, 0, 512, 384},
    };
    for (const auto& row : table) {
        int vp[4];
        Game::splitViewport(row.view, row.players, vp);
        EXPECT_EQ(vp[0], row.x) << row.players << " players, view " << row.view;
        EXPECT_EQ(vp[1], row.y) << row.players << " players, view " << row.view;
        EXPECT_EQ(vp[2], row.w) << row.players << " players, view " << row.view;
        EXPECT_EQ(vp[3], row.h) << row.players << " players, view " << row.view;
    }
    EXPECT_DOUBLE_EQ(game->splitAspect(2), 2.0);
    EXPECT_DOUBLE_EQ(game->splitAspect(3), 0.8 * 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(game->splitAspect(4), 0.8 * 4.0 / 3.0);
}

TEST_F(CamerasTest, FollowCameraSitsBehindAndAboveTurnedByYaw) {
    startPlayers(2);
    ball(0).setPosition(Vec3(5, 2, 5));
    game->playerCameras[0].yaw = 0.0f;
    game->playerCameras[1].yaw = 90.0f;
    game->updatePlayerCameras();
    expectNear(game->playerCameras[0].eye, Vec3(5, 12, 15), 1e-5, "yaw 0");
    expectNear(game->playerCameras[0].target, Vec3(5, 2, 5), 0, "target");
    // Ball 1 is at its default (0, 2, 0); at yaw 90 the camera sits to its west.
    expectNear(game->playerCameras[1].eye, Vec3(-10, 12, 0), 1e-5, "yaw 90");
}

// Inside view: from the ball centre, level, along the camera heading; the
// view queries answer with that eye.
TEST_F(CamerasTest, InsideViewLooksLevelAlongTheHeading) {
    startPlayers(2);
    game->splitScreen = true;
    game->playerCameras[0].yaw = 90.0f;
    game->updatePlayerCameras();
    player(0).insideView = true;

    Vec3 from, to;
    bool missileView = true;
    game->playerViewCamera(0, from, to, missileView);
    EXPECT_FALSE(missileView);
    expectNear(from, ball(0).position, 0, "eye at the ball centre");
    EXPECT_NEAR(to.y, from.y, 1e-12);
    EXPECT_GT(to.x - from.x, 9.0);
    EXPECT_NEAR(to.z - from.z, 0.0, 1e-5);

    game->viewIndex = 0;
    expectNear(eyePosition(), ball(0).position, 0, "eyePosition");
    expectNear(viewDirection(), Vec3(1, 0, 0), 1e-6, "viewDirection");
    EXPECT_EQ(distanceFromEye(ball(0).position + Vec3(0, 0, 7.9)), 7);
}

// Detail by on-screen size: a split-screen view is 384 virtual pixels tall,
// half the window, so its detail distance is twice the distance, scaled
// before truncation; the shared view keeps the plain truncated distance.
TEST_F(CamerasTest, SplitViewsPickDetailAsIfTwiceAsFar) {
    const struct {
        int players;   // 0: shared view
        int view;
        double away;   // distance of the point from the view's eye
        int32_t detail;  // expected detailDistance
    } table[] = {
        {0, -1, 26.6, 26}, {0, -1, 299.99, 299},
        {2, 0, 26.6, 53},  {2, 1, 12.5, 25},     // 1024 x 384: half height
        {4, 0, 26.6, 53},  {4, 3, 150.2, 300},  // 512 x 384
        {3, 2, 26.6, 53},
    };
    for (const auto& row : table) {
        startPlayers(row.players == 0 ? 2 : row.players);
        game->splitScreen = row.players != 0;
        game->viewIndex = row.view;
        game->updatePlayerCameras();
        const Vec3 p = eyePosition() + Vec3(0, 0, row.away);
        EXPECT_EQ(distanceFromEye(p), static_cast<int32_t>(row.away)) << row.players << " players, view " << row.view;
        EXPECT_EQ(detailDistance(p), row.detail) << row.players << " players, view " << row.view;
    }
    // A default ball 30 units away: list 0 in the shared view, list 1 in a
    // split view (detail distance 60).
    startPlayers(4);
    game->splitScreen = false;
    game->viewIndex = -1;
    ball(1).setPosition(eyePosition() + Vec3(0, 0, 30));
    EXPECT_EQ(ball(1).lodIndex(), 0);
    game->splitScreen = true;
    game->viewIndex = 0;
    game->updatePlayerCameras();
    ball(1).setPosition(eyePosition() + Vec3(0, 0, 30));
    EXPECT_EQ(ball(1).lodIndex(), 1);
}

TEST(ViewWithoutGameTest, AnswersWithAnEyeAtTheOrigin) {
    ASSERT_EQ(theGame, nullptr);
    EXPECT_TRUE(eyePosition().isZero());
    EXPECT_TRUE(viewDirection().isZero());
    EXPECT_EQ(distanceFromEye(Vec3(3, 4, 0)), 5);
    EXPECT_EQ(distanceFromEye(Vec3(0, 0, -2.99)), 2);
}

}  // namespace
