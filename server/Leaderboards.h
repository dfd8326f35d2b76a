#pragma once
// Player statistics and the leaderboards over them.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CallFailure.h"
#include "ChangeCursor.h"
#include "Clock.h"
#include "LeaderboardIndex.h"
#include "SharedRuns.h"
#include "TitleConfig.h"
#include "storage/DatabasePool.h"
#include "wire/LeaderboardMessages.h"
#include "wire/OperatorMessages.h"

namespace tk::server {

class Leaderboards {
public:
    // Builds every statistic's index from the database. Bans are judged by
    // `clock`.
    Leaderboards(DatabasePool& pool, const TitleConfig& title, Clock clock);

    wire::EmptyResult UpdateStatistics(const Caller& caller, const wire::UpdatePlayerStatisticsRequest& request);
    // The same inside the caller's transaction.
    void UpdateStatistics(Database& db, const Caller& caller, const std::vector<wire::StatisticUpdate>& statistics);
    // The player's values of `names` (every statistic of the title when
    // none), those it has.
    std::vector<wire::StatisticValue> Statistics(Database& db, const Caller& player,
        const std::optional<std::vector<std::string>>& names);
    // Takes a deleted player off this instance's boards.
    void Forget(int64_t playerId);
    wire::GetLeaderboardResult GetLeaderboard(const wire::GetLeaderboardRequest& request);
    wire::GetLeaderboardResult GetAroundPlayer(const Caller& caller, const wire::GetLeaderboardAroundPlayerRequest& request);
    // The player's row on the board of `statistic`; nothing while it has no
    // value there or is banned.
    std::optional<wire::PlayerLeaderboardEntry> EntryOf(const Caller& player, const std::string& statistic);

private:
    // Changes applied to an index at a time while a catch-up reads on.
    static constexpr size_t APPLY_BATCH = 4096;

    struct Board {
        std::mutex mutex; // the index
        LeaderboardIndex index;
        ChangeCursor cursor; // only a catch-up under way touches it
        SharedRuns catchUps;
    };
    Board& BoardFor(const std::string& statistic);
    // Applies the changes the database has and the index has not yet seen,
    // and takes the players banned at the moment off the board.
    void CatchUp(Database& db, const std::string& statistic, Board& board);
    void CheckUpdates(const std::vector<wire::StatisticUpdate>& statistics);
    // The page's rows; the players no longer in the database are left out
    // and named in `missing`.
    static wire::GetLeaderboardResult Entries(Database& db, const std::vector<LeaderboardIndex::Entry>& page,
        size_t firstPosition, std::vector<int64_t>& missing);
    // The page of `count` entries from where `start(index)` says (nothing:
    // an empty reply), caught up first.
    template <class Start>
    wire::GetLeaderboardResult ReadPage(Database& db, const std::string& statistic, Board& board, Start start,
        size_t count);

    DatabasePool& pool_;
    const TitleConfig& title_;
    Clock clock_;
    std::map<std::string, std::unique_ptr<Board>> boards_;
};

} // namespace tk::server
