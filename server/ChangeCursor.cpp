/*
 * Tracks the change numbers taken as a high mark, last_, plus a map of the runs still missing
 * below it. Take raises the mark or cuts a late number out of its run.
 */
#include "ChangeCursor.h"

#include <algorithm>
#include <iterator>

namespace tk::server {

int64_t ChangeCursor::ReadAbove() const
{
    return gaps_.empty() ? last_ : gaps_.begin()->first - 1;
}

bool ChangeCursor::IsOpen(int64_t seq) const
{
    auto it = gaps_.upper_bound(seq);
    return it != gaps_.begin() && std::prev(it)->second.end >= seq;
}

bool ChangeCursor::Take(int64_t seq, int64_t nowMs)
{
    if (seq > last_) {
        // With last_ at 5, taking 9 opens the run 6 to 8. After a longer jump only the newest
        // GAP_SPAN numbers are kept open.
        const int64_t first = std::max(last_ + 1, seq - GAP_SPAN);
        if (first < seq)
            gaps_[first] = Gap { seq - 1, nowMs + GAP_KEEP_MS };
        last_ = seq;
        // Runs that fell out of the span are closed, a run across its edge cut.
        const int64_t lowest = last_ - GAP_SPAN;
        while (!gaps_.empty() && gaps_.begin()->first < lowest) {
            auto node = gaps_.extract(gaps_.begin());
            if (node.mapped().end >= lowest)
                gaps_[lowest] = node.mapped();
        }
        return true;
    }
    auto it = gaps_.upper_bound(seq);
    if (it == gaps_.begin() || std::prev(it)->second.end < seq)
        return false; // taken before
    // Split the run around the number that has arrived.
    auto run = std::prev(it);
    // Taking 7 out of the run 6 to 8 leaves 6 and 8 as two runs, both with the old deadline.
    const int64_t start = run->first;
    const Gap gap = run->second;
    gaps_.erase(run);
    if (start < seq)
        gaps_[start] = Gap { seq - 1, gap.untilMs };
    if (seq < gap.end)
        gaps_[seq + 1] = gap;
    return true;
}

void ChangeCursor::Expire(int64_t nowMs)
{
    std::erase_if(gaps_, [nowMs](const auto& run) { return run.second.untilMs <= nowMs; });
}

} // namespace tk::server
