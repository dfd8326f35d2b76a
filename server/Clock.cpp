/*
 * Reads the system clock as epoch milliseconds and formats such a time as ISO 8601 text in UTC.
 */
#include "Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tk::server {

Clock Clocks::System()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

std::string Clocks::IsoTime(int64_t ms)
{
    // Whole seconds go through gmtime_r and the remainder becomes the fraction: 1500 gives
    // 1970-01-01T00:00:01.500Z.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

} // namespace tk::server
