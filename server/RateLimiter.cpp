/*
 * Keeps one token bucket per key and refills it lazily, from the time passed since it was last
 * touched. The public calls take the mutex and then go through Refilled; the private helpers lock
 * nothing themselves and rely on that.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tk::server {

namespace {
// Past this many keys the buckets that have refilled are dropped: they hold
// nothing a fresh bucket would not.
constexpr size_t PRUNE_AT = 100000;
} // namespace

RateLimiter::RateLimiter(double ratePerSecond, double burst)
    : ratePerMs_(ratePerSecond / 1000.0)
    , burst_(burst)
{
}

RateLimiter::Bucket& RateLimiter::Refilled(const std::string& key, int64_t nowMs)
{
    // Pruning comes before the lookup, since afterwards it could erase the very bucket being
    // returned.
    if (buckets_.size() >= PRUNE_AT)
        ForgetFullBuckets(nowMs);
    auto [it, added] = buckets_.try_emplace(key, Bucket { burst_, nowMs });
    Bucket& bucket = it->second;
    // A time at or before the last update earns nothing and does not move updatedMs back, so no
    // stretch is credited twice.
    if (!added && nowMs > bucket.updatedMs) {
        bucket.tokens = std::min(burst_, bucket.tokens + static_cast<double>(nowMs - bucket.updatedMs) * ratePerMs_);
        bucket.updatedMs = nowMs;
    }
    return bucket;
}

int RateLimiter::SecondsUntilOne(const Bucket& bucket) const
{
    if (bucket.tokens >= 1.0)
        return 0;
    // At 0.5 tokens a second and 0.25 left, 0.75 are missing: 1500 ms, rounded up to 2 s.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / ratePerMs_ / 1000.0)));
}

void RateLimiter::ForgetFullBuckets(int64_t nowMs)
{
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double tokens = it->second.tokens + static_cast<double>(nowMs - it->second.updatedMs) * ratePerMs_;
        it = tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}

int RateLimiter::Take(const std::string& key, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    Bucket& bucket = Refilled(key, nowMs);
    if (int wait = SecondsUntilOne(bucket))
        return wait;
    bucket.tokens -= 1.0;
    return 0;
}

int RateLimiter::WaitSeconds(const std::string& key, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    return SecondsUntilOne(Refilled(key, nowMs));
}

void RateLimiter::Spend(const std::string& key, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    // The balance may go below zero, which lengthens the wait.
    Refilled(key, nowMs).tokens -= 1.0;
}

} // namespace tk::server
