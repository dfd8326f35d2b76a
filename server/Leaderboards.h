#pragma once
// Player statistics and the leaderboards over them.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CallFailure.h"
#include "ChangeCursor.h"
#include "LeaderboardIndex.h"
#include "TitleConfig.h"
#include "storage/DatabasePool.h"
#include "wire/LeaderboardMessages.h"

namespace tk::server {

class Leaderboards {
public:
    // Builds every statistic's index from the database.
    Leaderboards(DatabasePool& pool, const TitleConfig& title);

    wire::EmptyResult UpdateStatistics(const Caller& caller, const wire::UpdatePlayerStatisticsRequest& request);
    wire::GetLeaderboardResult GetLeaderboard(const wire::GetLeaderboardRequest& request);
    wire::GetLeaderboardResult GetAroundPlayer(const Caller& caller, const wire::GetLeaderboardAroundPlayerRequest& request);

private:
    struct Board {
        std::mutex mutex;
        LeaderboardIndex index;
        ChangeCursor cursor;
    };
    Board& BoardFor(const std::string& statistic);
    // Applies the changes the database has and the index has not yet seen.
    static void CatchUp(Database& db, const std::string& statistic, Board& board);
    static wire::GetLeaderboardResult Entries(Database& db, const std::vector<LeaderboardIndex::Entry>& page,
        size_t firstPosition);

    DatabasePool& pool_;
    const TitleConfig& title_;
    std::map<std::string, std::unique_ptr<Board>> boards_;
};

} // namespace tk::server
