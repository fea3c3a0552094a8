/*
 * Records who ran out of lives in what order, and turns that record into the final ranking.
 * observe has to run as players go out and once more before matchStandings, because a player
 * without lives who is neither noted nor the winner gets no line.
 */
#include "presentation/standings.h"

#include <algorithm>

#include "players/player.h"

void OutOrder::observe(const std::vector<std::unique_ptr<Player>>& players) {
    for (const auto& p : players) {
        // Repeated calls are harmless: an index already in order_ is not added again.
        if (p->lives > 0) continue;
        if (std::find(order_.begin(), order_.end(), p->index) == order_.end()) order_.push_back(p->index);
    }
}

std::vector<Standing> matchStandings(const std::vector<std::unique_ptr<Player>>& players, const OutOrder& out,
                                     int winner) {
    std::vector<Standing> result;
    auto livesOf = [&](int i) {
        for (const auto& p : players)
            if (p->index == i) return std::max(p->lives, 0);
        return 0;
    };
    auto listed = [&](int i) {
        return std::any_of(result.begin(), result.end(), [i](const Standing& s) { return s.player == i; });
    };
    auto known = [&](int i) {
        return std::any_of(players.begin(), players.end(), [i](const auto& p) { return p->index == i; });
    };
    // A winner index that matches no player adds no line, so the list then starts with the
    // survivors.
    if (known(winner)) result.push_back({winner, livesOf(winner)});
    for (const auto& p : players)
        if (!listed(p->index) && p->lives > 0) result.push_back({p->index, livesOf(p->index)});
    // Last out ranks first: with winner 2 and order 0, 3, 1 the result is 2, 1, 3, 0.
    for (auto it = out.order().rbegin(); it != out.order().rend(); ++it)
        if (known(*it) && !listed(*it)) result.push_back({*it, livesOf(*it)});
    return result;
}
