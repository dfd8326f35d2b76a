/*
 * Reads the clock, does calendar and span arithmetic on ticks, and converts moments to and from
 * their stored form. Storing runs from ToStoredText through ToBinary, reading from FromStoredText
 * through FromBinary, which rejects ticks out of range. Local moments pass through UTC both ways,
 * so the two packing methods must agree on how counts below zero wrap.
 */
#include "menus/DateTime.h"

#include <algorithm>
#include <charconv>

#include "platform/os/SystemClock.h"

namespace tk::game {

namespace {

constexpr uint64_t KIND_SHIFT = 62;
// MAX_TICKS is below 2^62, so the ticks of a moment in range never reach the kind bits.
constexpr uint64_t TICKS_MASK = (uint64_t { 1 } << KIND_SHIFT) - 1;
constexpr uint64_t LOCAL_BIT = uint64_t { 1 } << 63;
// 2^62: where a local moment's UTC count wraps when it falls before year 1.
constexpr int64_t TICKS_CEILING = int64_t { 1 } << KIND_SHIFT;

static_assert(SystemClock::TICKS_PER_SECOND == TimeSpan::TICKS_PER_SECOND);

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromYearOne(int year, int month, int day)
{
    // Howard Hinnant's days_from_civil, counted from 0001-01-01.
    int64_t y = static_cast<int64_t>(year) - (month <= 2);
    // Rounds down for negative years too, which plain division would not: y = -1 gives era -1 and
    // yoe 399.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Years start in March here, so the leap day comes last. For 0001-01-01, y is 0 and January
    // counts as month 10: doy = 1532 / 5 + 0 = 306, and the result is 306 - 306 = 0.
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr int64_t DAYS_TO_YEAR_ONE = 306; // 0000-03-01 to 0001-01-01
    return era * 146097 + doe - DAYS_TO_YEAR_ONE;
}

bool InRange(int64_t ticks) { return ticks >= 0 && ticks <= DateTime::MAX_TICKS; }

} // namespace

DateTime DateTime::UtcNow() { return { SystemClock::UtcNowTicks(), DateTimeKind::Utc }; }

DateTime DateTime::Now()
{
    int64_t utc = SystemClock::UtcNowTicks();
    return { std::clamp<int64_t>(utc + SystemClock::UtcOffsetAtUtc(utc), 0, MAX_TICKS), DateTimeKind::Local };
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
{
    int64_t days = DaysFromYearOne(year, month, day);
    return { days * TimeSpan::TICKS_PER_DAY + TimeSpan::FromParts(hour, minute, second).ticks, kind };
}

DateTime DateTime::Add(TimeSpan span) const
{
    // The span is cut to the room left, so the sum never overflows.
    int64_t room = span.ticks >= 0 ? MAX_TICKS - ticks : -ticks;
    // With ticks 5 and a span of -8, room is -5 and the result stops at 0.
    int64_t step = span.ticks >= 0 ? std::min(span.ticks, room) : std::max(span.ticks, room);
    return { ticks + step, kind };
}

int64_t DateTime::ToBinary() const
{
    if (kind != DateTimeKind::Local)
        return static_cast<int64_t>((static_cast<uint64_t>(kind) << KIND_SHIFT) | (static_cast<uint64_t>(ticks) & TICKS_MASK));
    int64_t utc = ticks - SystemClock::UtcOffsetAtLocal(ticks);
    // One hour into year 1 at offset +2 h gives -1 h, stored as 2^62 minus 1 h.
    if (utc < 0)
        utc += TICKS_CEILING;
    return static_cast<int64_t>(LOCAL_BIT | static_cast<uint64_t>(utc));
}

std::optional<DateTime> DateTime::FromBinary(int64_t packed)
{
    uint64_t bits = static_cast<uint64_t>(packed);
    if (bits & LOCAL_BIT) {
        int64_t utc = static_cast<int64_t>(bits & TICKS_MASK);
        // A count within a day below the ceiling is a moment just before
        // year 1 that the writer wrapped.
        if (utc > TICKS_CEILING - TimeSpan::TICKS_PER_DAY)
            utc -= TICKS_CEILING;
        int64_t local = utc + SystemClock::UtcOffsetAtUtc(std::clamp<int64_t>(utc, 0, MAX_TICKS));
        // The reader's offset may be smaller than the writer's: -1 h read at offset 0 becomes
        // 23:00 of the first day.
        if (local < 0)
            local += TimeSpan::TICKS_PER_DAY;
        if (!InRange(local))
            return std::nullopt;
        return DateTime { local, DateTimeKind::Local };
    }
    int64_t ticks = static_cast<int64_t>(bits & TICKS_MASK);
    if (!InRange(ticks))
        return std::nullopt;
    return DateTime { ticks, static_cast<DateTimeKind>(bits >> KIND_SHIFT) };
}

std::string DateTime::ToStoredText() const { return std::to_string(ToBinary()); }

std::optional<DateTime> DateTime::FromStoredText(std::string_view text, std::string& why)
{
    int64_t packed = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, packed);
    // Parsing stops at the first character that doesn't fit, so stop != end rejects text such as
    // "12x".
    if (text.empty() || error != std::errc() || stop != end) {
        why = error == std::errc::result_out_of_range ? "a number beyond 64 bits" : "not a decimal integer";
        return std::nullopt;
    }
    auto moment = FromBinary(packed);
    if (!moment)
        why = "a moment outside the years 1 to 9999";
    return moment;
}

} // namespace tk::game
