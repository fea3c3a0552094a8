// The order players go out in, and the standings of a finished match.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "players/player.h"
#include "presentation/standings.h"

namespace {

std::vector<std::unique_ptr<Player>> playersWithLives(const std::vector<int>& lives) {
    std::vector<std::unique_ptr<Player>> players;
    for (size_t i = 0; i < lives.size(); ++i) {
        players.push_back(std::make_unique<Player>(static_cast<int>(i)));
        players.back()->lives = lives[i];
    }
    return players;
}

// Players go out one step after another (and two in one step); the
// standings list the winner first, then the last out to the first out.
TEST(Standings, WinnerFirstThenTheReverseOfTheOrderPlayersWentOut) {
    auto players = playersWithLives({4, 4, 4, 4});
    OutOrder out;
    out.observe(players);
    EXPECT_TRUE(out.order().empty());
    players[2]->lives = 0;
    out.observe(players);
    out.observe(players);  // seen once only
    players[0]->lives = 0;
    players[3]->lives = 0;  // the same step: noted in index order
    out.observe(players);
    EXPECT_EQ(out.order(), (std::vector<int>{2, 0, 3}));
    players[1]->lives = 2;

    const std::vector<Standing> s = matchStandings(players, out, 1);
    ASSERT_EQ(s.size(), 4u);
    const int order[4] = {1, 3, 0, 2};
    const int lives[4] = {2, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s[k].player, order[k]) << "place " << k + 1;
        EXPECT_EQ(s[k].lives, lives[k]) << "place " << k + 1;
    }
    out.clear();
    EXPECT_TRUE(out.order().empty());
}

// The last two go out in the same step: the match names the higher index
// the winner; it is listed once, first, with no lives.
TEST(Standings, AWinnerWithoutLivesIsListedOnceFirst) {
    auto players = playersWithLives({0, 0});
    OutOrder out;
    out.observe(players);
    const std::vector<Standing> s = matchStandings(players, out, 1);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].player, 1);
    EXPECT_EQ(s[0].lives, 0);
    EXPECT_EQ(s[1].player, 0);
}

}  // namespace
