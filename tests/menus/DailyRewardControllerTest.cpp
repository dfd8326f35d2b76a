/*
 * Checks a reward that can be collected again after a wait: when it is ready, how the next moment
 * is stored and which amounts are drawn. ResetNextRewardTime writes the current time plus the
 * interval to the wallet preferences, and TimeUntilReward and CanRewardNow work from that stored
 * value, ready once nothing is left. The tests control time through a zone, a stopped clock or a
 * clock moved forward, and reopen the preferences to prove that a value reached the disk.
 */
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "menus/DailyRewardController.h"
#include "menus/Utilities.h"
#include "support/MenusFixture.h"

namespace tk::test {
namespace {

using game::DailyRewardController;
using game::DateTime;
using game::DateTimeKind;
using game::TimeSpan;

// Spelled out here because the tests read and spoil the raw stored text; a controller that used
// another key would fail them.
constexpr const char* KEY = "ORVEX_NEXT_DAILY_REWARD_TIME";
// The interval of a controller whose interval fields are left alone.
const TimeSpan SIX_HOURS = TimeSpan::FromParts(6, 0, 0);
const TimeSpan ONE_SECOND = TimeSpan::FromParts(0, 0, 1);

class DailyReward : public MenusFixture {
protected:
    DailyRewardController& MakeController()
    {
        return engine->CreateObject("daily reward").AddComponent<DailyRewardController>();
    }
    int Occurrences(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search resumes one character after each match, so overlapping matches would count
        // too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(DailyReward, AFreshInstallationIsReadyNow)
{
    auto& reward = MakeController();
    EXPECT_TRUE(reward.CanRewardNow());
    TimeSpan left = reward.TimeUntilReward();
    // With nothing stored the wait ends now, and the clock may move on a little between the two
    // readings. The result is therefore zero or slightly negative, by less than a second.
    EXPECT_LE(left, TimeSpan {});
    EXPECT_GT(left, TimeSpan { -ONE_SECOND.ticks });
    // Asking about the reward does not write the key.
    EXPECT_FALSE(Preferences::Wallet().HasKey(KEY));
}

// With the clock stopped the wait reaches exactly zero, and zero is ready.
TEST_F(DailyReward, TheRewardIsReadyAtExactlyZeroTimeLeft)
{
    // In this notation the sign is reversed: KST-9 is nine hours ahead of UTC.
    TimeZone zone("KST-9");
    FrozenClock frozen(DateTime::FromCivil(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc).ticks);
    auto& reward = MakeController();
    const DateTime now = DateTime::Now();
    // A single tick, the smallest step a TimeSpan can hold, separates waiting from ready.
    reward.StoreNextRewardTime(now.Add({ 1 }));
    EXPECT_EQ(reward.TimeUntilReward(), TimeSpan { 1 });
    EXPECT_FALSE(reward.CanRewardNow()) << "one tick left";
    reward.StoreNextRewardTime(now);
    EXPECT_EQ(reward.TimeUntilReward(), TimeSpan {});
    EXPECT_TRUE(reward.CanRewardNow()) << "nothing left";
}

TEST_F(DailyReward, CollectingWaitsSixHoursByTheWallClock)
{
    TimeZone zone("KST-9");
    auto& reward = MakeController();
    reward.ResetNextRewardTime();
    std::string stored = Preferences::Wallet().GetString(KEY);
    // A local time has the top bit of its 64-bit value set, so the value written out as a signed
    // number begins with a minus.
    EXPECT_EQ(stored.front(), '-') << "kept as a local time";
    TimeSpan left = reward.TimeUntilReward();
    EXPECT_LT(left, SIX_HOURS);
    EXPECT_GT(left, TimeSpan { SIX_HOURS.ticks - ONE_SECOND.ticks });
    EXPECT_FALSE(reward.CanRewardNow());

    // The wallet was flushed: a new session reads the same moment.
    Preferences::Close();
    Preferences::Open(dataDir);
    EXPECT_EQ(Preferences::Wallet().GetString(KEY), stored);

    // A little under one minute of the six hours is left, so the minutes part reads 0 while the
    // reward still waits. One minute more takes it past the end.
    ClockForward(5, 59);
    EXPECT_FALSE(reward.CanRewardNow());
    EXPECT_EQ(reward.TimeUntilReward().Minutes(), 0);
    ClockForward(0, 1);
    EXPECT_TRUE(reward.CanRewardNow());
}

TEST_F(DailyReward, TheIntervalIsTheSumOfItsParts)
{
    auto& reward = MakeController();
    // More than a day on purpose: 25 hours must carry over into 1 day and 1 hour. Hours() gives
    // the part left after the days, not the total.
    reward.rewardIntervalHours = 25;
    reward.rewardIntervalMinutes = 3;
    reward.rewardIntervalSeconds = 5;
    reward.ResetNextRewardTime();
    TimeSpan left = reward.TimeUntilReward();
    // Read a moment after storing: 25 h 3 min 4 s and a fraction.
    EXPECT_EQ(left.Days(), 1);
    EXPECT_EQ(left.Hours(), 1);
    EXPECT_EQ(left.Minutes(), 3);
    EXPECT_EQ(left.Seconds(), 4);
}

TEST_F(DailyReward, TheWaitNamesAnInstantNotAWallTime)
{
    auto& reward = MakeController();
    {
        // The inner block ends this zone before the next one begins. If the stored value named an
        // hour on the wall, New York's evening would already be past in Seoul and the reward would
        // be ready at once.
        TimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        reward.ResetNextRewardTime();
    }
    // Flown to Seoul: the wall clock jumped by 14 hours, the wait did not.
    TimeZone zone("KST-9");
    TimeSpan left = reward.TimeUntilReward();
    EXPECT_LT(left, SIX_HOURS);
    EXPECT_GT(left, TimeSpan { SIX_HOURS.ticks - ONE_SECOND.ticks });
}

TEST_F(DailyReward, AnUnusableStoredTimeCountsAsAbsentWithOneWarning)
{
    // Each text fails in its own way: no number at all, a number with a tail, control characters,
    // a value too large for 64 bits, and one that fits but lies beyond the last valid date.
    const std::string texts[] = {
        "garbage",
        "12:00",
        "\x1b[2J-1", // a terminal control sequence: printed as '?'
        "99999999999999999999",
        std::to_string(DateTime::MAX_TICKS + 1), // UTC bits clear, past year 9999
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Preferences::Wallet().SetString(KEY, text);
        // A new controller for each text, so the warning is due again. The five rounds below make
        // ten queries and may print it once between them.
        auto& reward = MakeController();
        ::testing::internal::CaptureStderr();
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_TRUE(reward.CanRewardNow());
            TimeSpan left = reward.TimeUntilReward();
            EXPECT_LE(left, TimeSpan {});
            EXPECT_GT(left, TimeSpan { -ONE_SECOND.ticks }) << "as if nothing were stored";
        }
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, "warning"), 1) << log;
        EXPECT_THAT(log, ::testing::HasSubstr(KEY));
        // The stored text is quoted in the log, so its escape byte must not reach the terminal as
        // it is.
        EXPECT_EQ(log.find('\x1b'), std::string::npos);
        EXPECT_EQ(Preferences::Wallet().GetString(KEY), text) << "reading removes nothing";

        // Collecting replaces it with a good moment.
        reward.ResetNextRewardTime();
        EXPECT_FALSE(reward.CanRewardNow());
        // A controller that already holds Instance keeps it, so the old one is destroyed and
        // Instance cleared before the next text's controller is made.
        DestroyImmediate(reward.sceneObject());
        game::DailyRewardController::Instance = nullptr;
    }
}

TEST_F(DailyReward, DrawsAreRoundedDownToAMultipleOfFive)
{
    // Rounding comes after the draw, so 10 to 14 all give 10, and 7 gives 5, which is below the
    // minimum. In the range 20 to 50 the result 50 comes from a draw of exactly 50, about one in
    // 31, so 400 draws are needed to see it reliably.
    struct Case {
        int min, max;
        std::set<int> granted;
    } cases[] = {
        { 10, 14, { 10 } },
        { 10, 15, { 10, 15 } },
        { 20, 50, { 20, 25, 30, 35, 40, 45, 50 } },
        { 7, 7, { 5 } },
    };
    auto& reward = MakeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        reward.minRewardValue = c.min;
        reward.maxRewardValue = c.max;
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(reward.DrawReward());
        EXPECT_EQ(seen, c.granted);
    }
}

TEST_F(DailyReward, RandomRewardsCoverTheRangeWithBothEnds)
{
    auto& reward = MakeController();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(reward.GetRandomReward());
    EXPECT_EQ(*seen.begin(), 20);
    EXPECT_EQ(*seen.rbegin(), 50);
    // 20 to 50 with both ends is 31 values. This draw is not rounded, and 2000 tries make a missed
    // value very unlikely.
    EXPECT_EQ(seen.size(), 31u);
}

TEST_F(DailyReward, TheFirstControllerServesEveryScene)
{
    // Every load of the scene creates a controller set to 3 hours. The first is then changed to 9,
    // so the survivor can be told from a newcomer.
    engine->SetSceneBuilder([](Engine& e, const std::string&) {
        e.CreateObject("daily reward").AddComponent<DailyRewardController>().rewardIntervalHours = 3;
    });
    engine->LoadSceneNow("menu");
    Ref<DailyRewardController> first = DailyRewardController::Instance;
    ASSERT_TRUE(first);
    first->rewardIntervalHours = 9;
    engine->RequestSceneLoad("menu");
    Frames(2);
    EXPECT_EQ(DailyRewardController::Instance.get(), first.get());
    EXPECT_EQ(first->rewardIntervalHours, 9);
    int controllers = 0;
    // Counts over all objects, since Instance alone would not reveal a second controller left in
    // the scene.
    for (auto& object : engine->objects())
        controllers += object->GetComponent<DailyRewardController>() ? 1 : 0;
    EXPECT_EQ(controllers, 1);
}

TEST_F(DailyReward, StoredTimesReadBackOrGiveTheDefault)
{
    TimeZone zone("KST-9");
    DateTime fallback = DateTime::FromCivil(2020, 5, 5, 12, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(game::Utilities::GetTime("absent", fallback), fallback);
    // A key that holds an empty text is treated like one that is absent.
    Preferences::SetString("empty", "");
    EXPECT_EQ(game::Utilities::GetTime("empty", fallback), fallback);

    DateTime kept = DateTime::FromCivil(2031, 2, 3, 4, 5, 6, DateTimeKind::Local);
    game::Utilities::StoreTime("kept", kept);
    EXPECT_EQ(game::Utilities::GetTime("kept", fallback), kept);
    // Closing and reopening drops what is in memory, so the second reading comes from the disk.
    Preferences::Close();
    Preferences::Open(dataDir);
    EXPECT_EQ(game::Utilities::GetTime("kept", fallback), kept) << "flushed at once";
}

} // namespace
} // namespace tk::test
