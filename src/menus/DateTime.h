#pragma once
// Moments and spans in ticks of 100 nanoseconds, and the packed 64-bit form
// in which the game keeps moments in the preferences.
//
// A moment is a tick count since 0001-01-01 00:00:00 (proleptic Gregorian)
// with a kind saying what it counts in: local wall time, UTC, or nothing
// said. The packed form:
//   bits 63-62  kind: 00 unspecified, 01 UTC, 10 local
//   bits 61-0   ticks; for a local moment, the moment converted to UTC
// so a local moment written in one time zone and read in another names the
// same instant, shown in the zone of the reader. It is stored as decimal
// text; a local moment's text starts with "-".

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk::game {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

    int64_t ticks = 0;

    static TimeSpan FromParts(int64_t hours, int64_t minutes, int64_t seconds)
    {
        return { hours * TICKS_PER_HOUR + minutes * TICKS_PER_MINUTE + seconds * TICKS_PER_SECOND };
    }
    // The components of the span; each has the span's sign. Hours leave
    // out whole days (0 to 23), minutes and seconds whole hours and minutes.
    int Days() const { return static_cast<int>(ticks / TICKS_PER_DAY); }
    int Hours() const { return static_cast<int>(ticks / TICKS_PER_HOUR % 24); }
    int Minutes() const { return static_cast<int>(ticks / TICKS_PER_MINUTE % 60); }
    int Seconds() const { return static_cast<int>(ticks / TICKS_PER_SECOND % 60); }
    double TotalSeconds() const { return static_cast<double>(ticks) / TICKS_PER_SECOND; }

    auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
    // 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // The device's clock, as local wall time and as UTC.
    static DateTime Now();
    static DateTime UtcNow();
    // A calendar moment (month 1-12, day 1-31); no checks beyond the
    // calendar arithmetic.
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);

    // Later by `span`, kept inside the representable range.
    DateTime Add(TimeSpan span) const;
    // The difference of the tick counts; the kinds are not looked at.
    TimeSpan operator-(const DateTime& earlier) const { return { ticks - earlier.ticks }; }

    // The packed form, and back. A value whose moment lies outside the
    // representable range gives no moment.
    int64_t ToBinary() const;
    static std::optional<DateTime> FromBinary(int64_t packed);

    // The packed form as decimal text, and back. On failure `why` says what
    // is wrong with the text.
    std::string ToStoredText() const;
    static std::optional<DateTime> FromStoredText(std::string_view text, std::string& why);

    bool operator==(const DateTime&) const = default;
};

} // namespace tk::game
