#pragma once
// Token buckets by key (a session ticket, an address): each key may spend
// `burst` requests at once and earns `ratePerSecond` back over time.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tk::server {

class RateLimiter {
public:
    RateLimiter(double ratePerSecond, double burst);

    // Spends one token of `key`: 0 when there was one, else the whole seconds
    // to wait until there is (for Retry-After).
    int Take(const std::string& key, int64_t nowMs);
    // The same answer without spending anything.
    int WaitSeconds(const std::string& key, int64_t nowMs);
    // Spends a token even when none is left.
    void Spend(const std::string& key, int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        int64_t updatedMs;
    };
    Bucket& Refilled(const std::string& key, int64_t nowMs);
    int SecondsUntilOne(const Bucket& bucket) const;
    void ForgetFullBuckets(int64_t nowMs);

    double ratePerMs_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace tk::server
