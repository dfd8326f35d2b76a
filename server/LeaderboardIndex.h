#pragma once
// The order of one statistic's leaderboard, kept in memory so that any page
// and any player's position cost O(log n) at a million players (SQL would
// have to count or skip every row before them).
//
// Order: value descending, then the earlier update first (the statistic's
// change sequence number), then the player's row id. The database stays the
// truth: catch-up applies the changes it has not seen yet (see
// ChangeCursor), so writes by another process or instance show up too.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace tk::server {

class LeaderboardIndex {
public:
    struct Entry {
        int32_t value;
        int64_t seq;
        int64_t player;
    };

    // Puts `player` at `value`, moving an entry it already had.
    void Apply(int64_t player, int32_t value, int64_t seq);
    // Takes exactly these players off the board (a banned player), keeping
    // their entries aside; a player no longer in the set comes back at the
    // place its value and update earned.
    void Hide(const std::unordered_set<int64_t>& players);
    // Drops the player's entry for good (a deleted account).
    void Remove(int64_t player);
    size_t Size() const { return tree_.size(); }
    // Up to `count` entries from position `start` (0-based) on.
    std::vector<Entry> Page(size_t start, size_t count) const;
    std::optional<size_t> PositionOf(int64_t player) const;

private:
    struct Before {
        bool operator()(const Entry& a, const Entry& b) const
        {
            if (a.value != b.value)
                return a.value > b.value;
            if (a.seq != b.seq)
                return a.seq < b.seq;
            return a.player < b.player;
        }
    };
    using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
        __gnu_pbds::tree_order_statistics_node_update>;

    Tree tree_;
    std::unordered_map<int64_t, Entry> byPlayer_; // the entries on the board
    std::unordered_map<int64_t, Entry> hidden_; // the entries kept aside
};

} // namespace tk::server
