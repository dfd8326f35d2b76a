#pragma once
// LeaderboardClient: the backend manager's leaderboard calls: the player's
// own best and the world's, the pages of the world list and the score
// report. Owned by the backend manager, whose component it sends its calls
// for.

#include <functional>
#include <string>
#include <vector>

#include "online/LeaderboardData.h"
#include "platform/core/Event.h"

namespace tk {
class Component;
}

namespace tk::game {

class LeaderboardClient {
public:
    using RecordCallback = std::function<void(const LeaderboardData&)>;
    using PageCallback = std::function<void(const std::vector<LeaderboardData>&)>;

    static inline Event<int> MyBestUpdated;
    static inline Event<int> WorldBestUpdated;

    // The statistic the scores go to.
    static constexpr const char* STATISTIC_NAME = "rank";
    // Entries in one page of the world list.
    static constexpr int PAGE_SIZE = 10;
    static constexpr const char* MY_RECORD_ERROR_MESSAGE = "msg_my_record_error";
    static constexpr const char* WORLD_RECORD_ERROR_MESSAGE = "msg_world_record_error";
    static constexpr const char* PAGE_ERROR_MESSAGE = "msg_page_error";

    // `othersBusy` says whether another part of the backend manager runs a
    // request that a page load must not overlap.
    LeaderboardClient(Component& owner, std::function<bool()> othersBusy);

    // A page of the world list is loading.
    bool Busy() const { return busy_; }
    int MyBest() const { return myBest_; }
    int WorldBest() const { return worldBest_; }

    // `playerId` empty: the backend takes the caller.
    void GetMyRecord(const std::string& playerId, RecordCallback onSuccess);
    void GetWorldRecord(RecordCallback onSuccess);
    void MoreScores(int start, PageCallback callback);
    void ReportScore(int score);
    static const char* ReportErrorMessage(int errorCode);

private:
    Component& owner_;
    std::function<bool()> othersBusy_;
    bool busy_ = false;
    int myBest_ = 0;
    int worldBest_ = 0;
};

} // namespace tk::game
