#include "platform/os/SystemClock.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <ctime>

namespace tk {

namespace {

std::atomic<int64_t> shiftTicks { 0 };
constexpr int64_t NOT_FROZEN = INT64_MIN;
std::atomic<int64_t> frozenTicks { NOT_FROZEN };

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct ZoneAt {
    int64_t offsetTicks = 0;
    bool daylight = false;
};

ZoneAt ZoneAtUtc(int64_t utcTicks)
{
    tzset();
    time_t seconds = static_cast<time_t>(FloorDiv(utcTicks - SystemClock::UNIX_EPOCH_TICKS, SystemClock::TICKS_PER_SECOND));
    struct tm local {};
    if (!localtime_r(&seconds, &local))
        return {};
    return { static_cast<int64_t>(local.tm_gmtoff) * SystemClock::TICKS_PER_SECOND, local.tm_isdst > 0 };
}

} // namespace

int64_t SystemClock::UtcNowTicks()
{
    if (int64_t frozen = frozenTicks.load(); frozen != NOT_FROZEN)
        return frozen + shiftTicks.load();
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, TICKS_PER_SECOND>>>(since).count();
    return UNIX_EPOCH_TICKS + ticks + shiftTicks.load();
}

void SystemClock::Freeze(int64_t utcTicks) { frozenTicks.store(utcTicks == NOT_FROZEN ? NOT_FROZEN + 1 : utcTicks); }

void SystemClock::Thaw() { frozenTicks.store(NOT_FROZEN); }

int64_t SystemClock::UtcOffsetAtUtc(int64_t utcTicks) { return ZoneAtUtc(utcTicks).offsetTicks; }

int64_t SystemClock::UtcOffsetAtLocal(int64_t localTicks)
{
    // A local time L is valid under offset o when the zone's offset at the
    // UTC moment L - o is o. No zone moves its offset twice within a day, so
    // the offsets a day either side and at L cover every candidate.
    constexpr int64_t DAY = 86'400 * TICKS_PER_SECOND;
    ZoneAt candidates[] = { ZoneAtUtc(localTicks - DAY), ZoneAtUtc(localTicks), ZoneAtUtc(localTicks + DAY) };
    const ZoneAt* valid = nullptr;
    const ZoneAt* standard = nullptr;
    for (const ZoneAt& c : candidates) {
        bool holds = ZoneAtUtc(localTicks - c.offsetTicks).offsetTicks == c.offsetTicks;
        if (holds && (!valid || (valid->daylight && !c.daylight)))
            valid = &c;
        if (!c.daylight && !standard)
            standard = &c;
    }
    if (valid)
        return valid->offsetTicks;
    return (standard ? *standard : candidates[1]).offsetTicks;
}

void SystemClock::SetShift(int64_t ticks) { shiftTicks.store(ticks); }

int64_t SystemClock::shift() { return shiftTicks.load(); }

} // namespace tk
