#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "menus/DateTime.h"
#include "support/MenusFixture.h"

namespace tk::test {
namespace {

using game::DateTime;
using game::DateTimeKind;
using game::TimeSpan;

constexpr const char* UTC = "UTC0";
constexpr const char* SEOUL = "KST-9";
constexpr const char* NEW_YORK = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* AUCKLAND = "NZST-12NZDT,M9.5.0,M4.1.0/3";

// The packed text of a local moment whose UTC reading is the given civil
// time: the UTC ticks with bit 63 set.
std::string LocalTextOfUtc(int y, int mo, int d, int h, int mi)
{
    int64_t utc = DateTime::FromCivil(y, mo, d, h, mi, 0, DateTimeKind::Utc).ticks;
    return std::to_string(static_cast<int64_t>(static_cast<uint64_t>(utc) | (uint64_t { 1 } << 63)));
}

TEST(DateTime, CalendarTicksCountFromYearOne)
{
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, 0);
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, SystemClock::UNIX_EPOCH_TICKS);
    EXPECT_EQ(DateTime::FromCivil(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, 638'396'640'000'000'000);
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59, DateTimeKind::Utc).ticks + 9'999'999, DateTime::MAX_TICKS);
}

TEST(DateTime, LocalTimeIsWrittenAsItsUtcInstantWithBit63)
{
    struct Case {
        const char* zone;
        int y, mo, d, h, mi; // the local wall time written
        std::string text;
    } cases[] = {
        { UTC, 2024, 1, 1, 0, 0, "-8584975396854775808" },
        { SEOUL, 2024, 1, 1, 9, 0, "-8584975396854775808" },
        { NEW_YORK, 2023, 12, 31, 19, 0, "-8584975396854775808" },
        { AUCKLAND, 2024, 1, 1, 13, 0, "-8584975396854775808" }, // summer time, +13
        { NEW_YORK, 2024, 7, 1, 12, 0, LocalTextOfUtc(2024, 7, 1, 16, 0) }, // summer time, -4
        // 01:30 happens twice on the night the clocks go back, and 02:30
        // never on the night they go forward: both are read as standard time.
        { NEW_YORK, 2024, 11, 3, 1, 30, LocalTextOfUtc(2024, 11, 3, 6, 30) },
        { NEW_YORK, 2024, 3, 10, 2, 30, LocalTextOfUtc(2024, 3, 10, 7, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        TimeZone zone(c.zone);
        DateTime local = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, 0, DateTimeKind::Local);
        EXPECT_EQ(local.ToStoredText(), c.text);
    }
}

TEST(DateTime, AStoredLocalTimeReadInAnotherZoneNamesTheSameInstant)
{
    struct Case {
        const char* zone;
        int y, mo, d, h;
    } cases[] = {
        { UTC, 2024, 1, 1, 0 },
        { SEOUL, 2024, 1, 1, 9 },
        { NEW_YORK, 2023, 12, 31, 19 },
        { AUCKLAND, 2024, 1, 1, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZone zone(c.zone);
        std::string why;
        auto read = DateTime::FromStoredText("-8584975396854775808", why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(*read, DateTime::FromCivil(c.y, c.mo, c.d, c.h, 0, 0, DateTimeKind::Local));
    }

    // Written in New York's summer, read in Seoul: 12:00 EDT is 01:00 KST.
    std::string text;
    {
        TimeZone zone(NEW_YORK);
        text = DateTime::FromCivil(2024, 7, 1, 12, 0, 0, DateTimeKind::Local).ToStoredText();
    }
    TimeZone zone(SEOUL);
    std::string why;
    EXPECT_EQ(DateTime::FromStoredText(text, why), DateTime::FromCivil(2024, 7, 2, 1, 0, 0, DateTimeKind::Local));
}

TEST(DateTime, UtcAndUnspecifiedMomentsKeepTheirTicksAndKind)
{
    TimeZone zone(SEOUL);
    int64_t ticks = DateTime::FromCivil(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks;
    struct Case {
        DateTime time;
        int64_t packed;
    } cases[] = {
        { { ticks, DateTimeKind::Utc }, ticks | (int64_t { 1 } << 62) },
        { { ticks, DateTimeKind::Unspecified }, ticks },
        { { 0, DateTimeKind::Utc }, int64_t { 1 } << 62 },
        { { DateTime::MAX_TICKS, DateTimeKind::Unspecified }, DateTime::MAX_TICKS },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(c.time.ToBinary(), c.packed);
        EXPECT_EQ(DateTime::FromBinary(c.packed), c.time);
    }
}

TEST(DateTime, TextsThatNameNoMomentAreRefusedWithAReason)
{
    TimeZone zone(UTC);
    const uint64_t local = uint64_t { 1 } << 63;
    const uint64_t utc = uint64_t { 1 } << 62;
    auto text = [](uint64_t bits) { return std::to_string(static_cast<int64_t>(bits)); };
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        { "", "not a decimal integer" },
        { "tomorrow", "not a decimal integer" },
        { "638396640000000000x", "not a decimal integer" },
        { " 638396640000000000", "not a decimal integer" },
        { "+638396640000000000", "not a decimal integer" },
        { "-", "not a decimal integer" },
        { "1.5", "not a decimal integer" },
        { "99999999999999999999", "a number beyond 64 bits" },
        { "-9223372036854775809", "a number beyond 64 bits" },
        { text(utc | uint64_t(DateTime::MAX_TICKS + 1)), "a moment outside the years 1 to 9999" },
        { text(uint64_t(DateTime::MAX_TICKS + 1)), "a moment outside the years 1 to 9999" },
        { text(local | uint64_t(DateTime::MAX_TICKS + TimeSpan::TICKS_PER_DAY)), "a moment outside the years 1 to 9999" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        std::string why;
        EXPECT_FALSE(DateTime::FromStoredText(c.text, why));
        EXPECT_EQ(why, c.reason);
    }
}

TEST(DateTime, ALocalMomentJustBeforeYearOneWrapsAndReadsBack)
{
    // In Seoul, 0001-01-01 05:00 is 20:00 UTC the day before year 1: the
    // writer wraps the negative count below 2^62 and the reader unwraps it.
    TimeZone zone(SEOUL);
    DateTime early = DateTime::FromCivil(1, 1, 1, 5, 0, 0, DateTimeKind::Local);
    int64_t packed = early.ToBinary();
    EXPECT_LT(packed, 0);
    EXPECT_GT(static_cast<uint64_t>(packed) & ((uint64_t { 1 } << 62) - 1), (uint64_t { 1 } << 62) - uint64_t(TimeSpan::TICKS_PER_DAY));
    EXPECT_EQ(DateTime::FromBinary(packed), early);
}

// A local moment is read back with the offset in force at that moment, not
// today's: stored in New York's winter and read there in summer it is still
// 19:00 EST, and a summer moment read in winter is still in daylight time.
TEST(DateTime, AStoredLocalTimeTakesTheOffsetOfItsOwnMoment)
{
    TimeZone zone(NEW_YORK);
    struct Case {
        int todayMonth;         // the frozen clock's month
        const char* storedUtc;  // what was stored, as its UTC civil time
        int y, mo, d, h;        // read back as local time
    } cases[] = {
        { 7, "2024-01-01 00:00", 2023, 12, 31, 19 },
        { 1, "2024-07-01 16:00", 2024, 7, 1, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedUtc);
        FrozenClock frozen(DateTime::FromCivil(2024, c.todayMonth, 15, 12, 0, 0, DateTimeKind::Utc).ticks);
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        ASSERT_EQ(std::sscanf(c.storedUtc, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5);
        std::string why;
        auto read = DateTime::FromStoredText(LocalTextOfUtc(y, mo, d, h, mi), why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(*read, DateTime::FromCivil(c.y, c.mo, c.d, c.h, 0, 0, DateTimeKind::Local));
    }
}

// The two kind bits, and the wrap at year one both ways: a writer east of UTC
// wraps a UTC count below zero under 2^62 (bit 62 stays clear), and a reader
// west of UTC whose local time would fall before year one moves it a day on.
TEST(DateTime, KindBitsAndTheYearOneWrapAreExact)
{
    constexpr uint64_t LOCAL = uint64_t { 1 } << 63;
    constexpr uint64_t UTC_KIND = uint64_t { 1 } << 62;
    constexpr int64_t HOUR = TimeSpan::TICKS_PER_HOUR;
    {
        TimeZone zone(SEOUL);
        DateTime early = DateTime::FromCivil(1, 1, 1, 5, 0, 0, DateTimeKind::Local);
        EXPECT_EQ(static_cast<uint64_t>(early.ToBinary()), LOCAL | (UTC_KIND - 4 * HOUR)) << "20:00 UTC the day before";
        EXPECT_EQ(DateTime::FromBinary(early.ToBinary()), early);
    }
    {
        TimeZone zone(NEW_YORK);
        EXPECT_EQ(DateTime::FromBinary(static_cast<int64_t>(LOCAL)),
            DateTime::FromCivil(1, 1, 1, 19, 0, 0, DateTimeKind::Local))
            << "00:00 UTC of year one is 19:00 the evening before in New York, moved a day on";
        EXPECT_EQ(DateTime::FromBinary(static_cast<int64_t>(LOCAL | (6 * HOUR))),
            DateTime::FromCivil(1, 1, 1, 1, 0, 0, DateTimeKind::Local));
    }
    const int64_t ticks = 5 * HOUR;
    struct Case {
        uint64_t packed;
        DateTimeKind kind;
    } cases[] = {
        { uint64_t(ticks), DateTimeKind::Unspecified },
        { UTC_KIND | uint64_t(ticks), DateTimeKind::Utc },
    };
    for (const Case& c : cases) {
        auto read = DateTime::FromBinary(static_cast<int64_t>(c.packed));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, c.kind);
        EXPECT_EQ(read->ticks, ticks);
        EXPECT_EQ(static_cast<uint64_t>(read->ToBinary()), c.packed);
    }
}

TEST(TimeSpan, ComponentsDropTheLargerUnits)
{
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds;
    } cases[] = {
        { TimeSpan::FromParts(25, 3, 4), 1, 1, 3, 4 },
        { TimeSpan::FromParts(5, 59, 59), 0, 5, 59, 59 },
        { TimeSpan::FromParts(0, 0, 0), 0, 0, 0, 0 },
        { TimeSpan::FromParts(0, 0, 90), 0, 0, 1, 30 },
        { { TimeSpan::FromParts(6, 0, 0).ticks - 1 }, 0, 5, 59, 59 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span.ticks);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
    }
}

TEST(DateTime, AddingStaysInsideTheCalendar)
{
    DateTime last { DateTime::MAX_TICKS - 5, DateTimeKind::Local };
    EXPECT_EQ(last.Add(TimeSpan::FromParts(1, 0, 0)).ticks, DateTime::MAX_TICKS);
    DateTime early { 5, DateTimeKind::Local };
    EXPECT_EQ(early.Add({ -10 }).ticks, 0);
    EXPECT_EQ(early.Add({ 10 }).ticks, 15);
}

} // namespace
} // namespace tk::test
