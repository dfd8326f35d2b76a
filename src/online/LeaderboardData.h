#pragma once
// One row of the leaderboard, made from one entry of a backend reply
// (PlayfabManager fills it; the panel shows it).

#include <cstdint>
#include <string>

namespace tk::game {

struct LeaderboardData {
    std::string Id;          // the player's backend id; kept, not shown
    std::string DisplayName; // empty for a player who never chose a name
    int32_t Rank = 0;        // 0-based position: 0 is the first place
    int32_t Score = 0;
};

} // namespace tk::game
