/*
 * Ranks players through two structures kept in step: the tree gives order and positions, and
 * byPlayer_ holds the exact entry the tree sorts by. A player is either in both or in hidden_
 * alone. Nothing here locks, so callers sharing an index must hold a mutex around each call.
 */
#include "LeaderboardIndex.h"

#include <algorithm>

namespace tk::server {

void LeaderboardIndex::Apply(int64_t player, int32_t value, int64_t seq)
{
    // A hidden player's change is kept aside too, so it later returns with its latest value.
    if (auto kept = hidden_.find(player); kept != hidden_.end()) {
        kept->second = Entry { value, seq, player };
        return;
    }
    auto [it, added] = byPlayer_.try_emplace(player, Entry { value, seq, player });
    if (!added) {
        // The tree finds an entry by its contents, so the old one is erased before it is
        // overwritten.
        tree_.erase(it->second);
        it->second = Entry { value, seq, player };
    }
    tree_.insert(it->second);
}

void LeaderboardIndex::Hide(const std::unordered_set<int64_t>& players)
{
    for (auto it = hidden_.begin(); it != hidden_.end();) {
        if (players.count(it->first)) {
            ++it;
            continue;
        }
        byPlayer_.emplace(it->first, it->second);
        tree_.insert(it->second);
        it = hidden_.erase(it);
    }
    for (int64_t player : players) {
        auto shown = byPlayer_.find(player);
        if (shown == byPlayer_.end())
            continue;
        tree_.erase(shown->second);
        hidden_.emplace(player, shown->second);
        byPlayer_.erase(shown);
    }
}

void LeaderboardIndex::Remove(int64_t player)
{
    hidden_.erase(player);
    auto shown = byPlayer_.find(player);
    if (shown == byPlayer_.end())
        return;
    tree_.erase(shown->second);
    byPlayer_.erase(shown);
}

std::vector<LeaderboardIndex::Entry> LeaderboardIndex::Page(size_t start, size_t count) const
{
    std::vector<Entry> page;
    if (start >= tree_.size())
        return page;
    page.reserve(std::min(count, tree_.size() - start));
    for (auto it = tree_.find_by_order(start); it != tree_.end() && page.size() < count; ++it)
        page.push_back(*it);
    return page;
}

std::optional<size_t> LeaderboardIndex::PositionOf(int64_t player) const
{
    auto it = byPlayer_.find(player);
    if (it == byPlayer_.end())
        return std::nullopt;
    // Counts the entries ahead, so the leader is at 0.
    return tree_.order_of_key(it->second);
}

} // namespace tk::server
