#pragma once
// The menus' tests: the run fixture's engine and managers, with empty
// preferences in a temporary directory of their own, the wall clock put back
// after tests that move it, and the time zone set for one test (TimeZone).

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/SystemClock.h"
#include "platform/prefs/Preferences.h"
#include "support/RunFixture.h"

namespace tk::test {

// Sets TZ (a POSIX zone rule such as "KST-9", so no zone database is
// needed) for its lifetime.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            before_ = before;
        Set(zone);
    }
    ~TimeZone() { Set(before_ ? before_->c_str() : nullptr); }
    static void Set(const char* zone)
    {
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> before_;
};

// Stops the wall clock at a UTC moment for its lifetime.
class FrozenClock {
public:
    explicit FrozenClock(int64_t utcTicks) { SystemClock::Freeze(utcTicks); }
    ~FrozenClock() { SystemClock::Thaw(); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

class MenusFixture : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        dataDir = ::testing::TempDir() + "/menus-" + std::to_string(getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dataDir);
        Preferences::Open(dataDir);
        SystemClock::SetShift(0);
    }
    void TearDown() override
    {
        SystemClock::SetShift(0);
        RunFixture::TearDown();
        Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }
    // Moves the wall clock on by `hours` (and minutes) from where it is.
    static void ClockForward(int64_t hours, int64_t minutes = 0)
    {
        SystemClock::SetShift(SystemClock::shift() + (hours * 60 + minutes) * 60 * SystemClock::TICKS_PER_SECOND);
    }

    std::string dataDir;
};

} // namespace tk::test
