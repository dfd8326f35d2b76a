#pragma once
// The device's wall clock and its time zone, in the tick form the game
// stores moments in: 100-nanosecond intervals since 0001-01-01 00:00:00 of
// the proleptic Gregorian calendar.
//
// The time zone is the process's (the TZ variable, else the system's), read
// again on every call, so a zone changed while the game runs is followed.

#include <cstdint>

namespace tk {

class SystemClock {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    // Ticks of 1970-01-01 00:00:00 UTC.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    // Now, in UTC ticks (plus the shift below).
    static int64_t UtcNowTicks();
    // The zone's offset from UTC, in ticks, in effect at a UTC moment.
    static int64_t UtcOffsetAtUtc(int64_t utcTicks);
    // The offset in effect at a local wall time. A time that occurs twice
    // (clocks set back) takes the standard offset, as does one that never
    // occurs (clocks set forward).
    static int64_t UtcOffsetAtLocal(int64_t localTicks);

    // Moves what UtcNowTicks reads this far ahead of the system clock: tests
    // of timers that span hours.
    static void SetShift(int64_t ticks);
    static int64_t shift();
    // Stops what UtcNowTicks reads at `utcTicks` (plus the shift) until
    // Thaw: tests of what happens at an exact moment.
    static void Freeze(int64_t utcTicks);
    static void Thaw();
};

} // namespace tk
