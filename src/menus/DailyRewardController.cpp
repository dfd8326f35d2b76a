#include "menus/DailyRewardController.h"

#include "menus/StoredTime.h"
#include "platform/core/Random.h"
#include "platform/core/SingleInstance.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

// A year of hours, minutes or seconds at most: the interval always fits the
// calendar, and a reward fits a coin balance.
TK_COMPONENT(DailyRewardController)
{
    type.Field("disable", &DailyRewardController::disable);
    type.Field("rewardIntervalHours", &DailyRewardController::rewardIntervalHours).Range(0, 24 * 366);
    type.Field("rewardIntervalMinutes", &DailyRewardController::rewardIntervalMinutes).Range(0, 60 * 24 * 366);
    type.Field("rewardIntervalSeconds", &DailyRewardController::rewardIntervalSeconds).Range(0, 3600 * 24 * 366);
    type.Field("minRewardValue", &DailyRewardController::minRewardValue).Range(0, 1'000'000);
    type.Field("maxRewardValue", &DailyRewardController::maxRewardValue).Range(0, 1'000'000);
}

// The reward's time is kept with the coins, in the wallet's file (an older
// version kept it in the preferences: it moves on the first read).
void DailyRewardController::OnCreate()
{
    if (KeepFirstInstance(Instance, *this, DuplicateRemoval::AtEndOfFrame))
        Preferences::Wallet().TakeOver(Preferences::Settings(), NextRewardTimePPK);
}

DateTime DailyRewardController::GetNextRewardTime() const
{
    if (auto stored = StoredTime::Read(Preferences::Wallet(), NextRewardTimePPK))
        return *stored;
    return DateTime::Now();
}

TimeSpan DailyRewardController::TimeUntilReward() const
{
    DateTime next = NextRewardTime();
    return next - DateTime::Now();
}

bool DailyRewardController::CanRewardNow() const { return TimeUntilReward().ticks <= 0; }

int DailyRewardController::GetRandomReward() const
{
    // Random::Range excludes its upper end. A maximum below the minimum
    // gives the minimum.
    return Random::Range(minRewardValue, maxRewardValue + 1);
}

int DailyRewardController::DrawReward() const { return GetRandomReward() / 5 * 5; }

void DailyRewardController::ResetNextRewardTime()
{
    TimeSpan interval = TimeSpan::FromParts(rewardIntervalHours, rewardIntervalMinutes, rewardIntervalSeconds);
    StoreNextRewardTime(DateTime::Now().Add(interval));
}

void DailyRewardController::StoreNextRewardTime(DateTime time)
{
    StoredTime::Store(Preferences::Wallet(), NextRewardTimePPK, time);
}

} // namespace tk::game
