#pragma once
// The results of a match: who went out when, and the standings that follow.
// Plain records, no GL.

#include <memory>
#include <vector>

struct Player;

// One line of the results: a player (0-based index) and the lives left.
struct Standing {
    int player = 0;
    int lives = 0;
};

// The order in which the players of a match lost their last life.
class OutOrder {
public:
    void clear() { order_.clear(); }
    // Notes every player without lives not noted before, in index order
    // (players who go out in the same step are noted lowest index first).
    void observe(const std::vector<std::unique_ptr<Player>>& players);
    const std::vector<int>& order() const { return order_; }

private:
    std::vector<int> order_;
};

// The standings of a finished match: the winner first, then the players in
// the reverse of the order they went out (the last one out second, the first
// one out last); anyone neither out nor the winner comes after the winner in
// index order. Each with the lives left.
std::vector<Standing> matchStandings(const std::vector<std::unique_ptr<Player>>& players, const OutOrder& out,
                                     int winner);
