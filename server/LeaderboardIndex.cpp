#include "LeaderboardIndex.h"

#include <algorithm>

namespace tk::server {

void LeaderboardIndex::Apply(int64_t player, int32_t value, int64_t seq)
{
    auto [it, added] = byPlayer_.try_emplace(player, Entry { value, seq, player });
    if (!added) {
        tree_.erase(it->second);
        it->second = Entry { value, seq, player };
    }
    tree_.insert(it->second);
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
    return tree_.order_of_key(it->second);
}

} // namespace tk::server
