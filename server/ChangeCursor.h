#pragma once
// Where a leaderboard's catch-up from the database stands, safe for change
// numbers that become visible out of order.
//
// A writer takes its change number when it writes, but others see the row
// only when it commits; with several writers (PostgreSQL, many instances)
// a row with number 10 may show up after one with number 11. Reading only
// "numbers above the largest seen" would skip it for good. So the numbers
// missing below the largest seen stay open for a while: each catch-up reads
// from just below the oldest open one, takes the rows that fill a gap or are
// new, and skips those already taken. A number is waited for at most
// GAP_KEEP_MS, and only within GAP_SPAN of the largest number seen: a number
// still missing then was rolled back or overwritten by a later change of the
// same player (a row keeps only its latest number), never one a write still
// holds, as writes commit within milliseconds of taking it.

#include <cstdint>
#include <map>

namespace tk::server {

class ChangeCursor {
public:
    static constexpr int64_t GAP_KEEP_MS = 10'000;
    static constexpr int64_t GAP_SPAN = 1024;

    // Rows with a change number above this are what the next catch-up reads.
    int64_t ReadAbove() const;
    // Whether the row with change number `seq`, read at `nowMs`, is one the
    // index has not taken yet; the numbers it passes over are kept open.
    bool Take(int64_t seq, int64_t nowMs);
    // Closes the gaps waited for long enough.
    void Expire(int64_t nowMs);

    int64_t last() const { return last_; }
    // Whether `seq` is a number still waited for.
    bool IsOpen(int64_t seq) const;

private:
    struct Gap {
        int64_t end; // the last missing number of the run
        int64_t untilMs; // waited for until then
    };
    // Runs of missing numbers by their first number; they never overlap.
    std::map<int64_t, Gap> gaps_;
    int64_t last_ = 0;
};

} // namespace tk::server
