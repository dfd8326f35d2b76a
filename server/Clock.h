#pragma once
// The server's notion of now, in milliseconds since the Unix epoch. Tests
// hand the server a clock of their own to step over a day or an expiry.

#include <cstdint>
#include <functional>
#include <string>

namespace tk::server {

using Clock = std::function<int64_t()>;

class Clocks {
public:
    static Clock System();
    // "2026-12-23T16:15:32.123Z"
    static std::string IsoTime(int64_t ms);
    static constexpr int64_t HOUR_MS = 3600 * 1000;
    static constexpr int64_t DAY_MS = 24 * HOUR_MS;
};

} // namespace tk::server
