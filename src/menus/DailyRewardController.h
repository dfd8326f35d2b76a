#pragma once
// DailyRewardController: the reward timer. The moment of the next reward is
// kept in the preferences; with none kept (a fresh installation) a reward is
// ready now. Collecting restarts the timer from the moment of collection.
// The timer follows the device clock and nothing else.
//
// Persistent: the first one serves every scene; a later copy removes its own
// object at the end of the frame.

#include "menus/DateTime.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk::game {

class DailyRewardController : public Component {
public:
    static inline Ref<DailyRewardController> Instance;
    static constexpr const char* NextRewardTimePPK = "ORVEX_NEXT_DAILY_REWARD_TIME";

    // Read by the menu screen only: it stops refreshing the reward button.
    bool disable = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    int minRewardValue = 20;
    int maxRewardValue = 50;

    DateTime NextRewardTime() const { return GetNextRewardTime(); }
    // The stored moment, or now when none (or an unusable one) is stored.
    DateTime GetNextRewardTime() const;
    // The stored moment minus now (the stored one is read first).
    TimeSpan TimeUntilReward() const;
    bool CanRewardNow() const;
    // Uniform from minRewardValue to maxRewardValue, both included.
    int GetRandomReward() const;
    // What a collection grants: GetRandomReward rounded down to a multiple
    // of 5.
    int DrawReward() const;
    // The next reward comes one interval from now.
    void ResetNextRewardTime();
    void StoreNextRewardTime(DateTime time);

    void OnCreate() override;
};

} // namespace tk::game
