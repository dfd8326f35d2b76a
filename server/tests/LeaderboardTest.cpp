// Leaderboard order: value descending, the earlier update first, 0-based
// positions; the around-player window; several instances on one database,
// and writes that commit out of the order of their change numbers.

#include "ServerFixture.h"
#include "storage/PostgresDatabase.h"

namespace tk::server::test {

using Leaderboard = ServerFixture;

namespace {

Json Statistic(int value)
{
    return { { "Statistics", { { { "StatisticName", "rank" }, { "Value", value } } } } };
}

} // namespace

TEST_P(Leaderboard, TiesGoToTheEarlierUpdateAndMaxKeepsTheBest)
{
    // Players 0..5 report in this order; 2 and 4 tie with 0 at 50, later.
    const int reports[][2] = { { 0, 50 }, { 1, 80 }, { 2, 50 }, { 3, 10 }, { 4, 50 }, { 5, 90 }, { 1, 20 } };
    std::vector<std::string> tickets(6), ids(6);
    for (int i = 0; i < 6; ++i)
        tickets[i] = NewPlayer(i, &ids[i]);
    for (auto [player, value] : reports)
        Data(Post("UpdatePlayerStatistics", Statistic(value), tickets[player]));

    // 1 reported 20 after 80: "rank" keeps the highest.
    const int expected[][2] = { { 5, 90 }, { 1, 80 }, { 0, 50 }, { 2, 50 }, { 4, 50 }, { 3, 10 } };
    Json all = Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 100 } },
        tickets[0]))["Leaderboard"];
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i]["PlayFabId"], ids[expected[i][0]]) << i;
        EXPECT_EQ(all[i]["StatValue"], expected[i][1]) << i;
        EXPECT_EQ(all[i]["Position"], i);
    }
    // Pages start where asked and run short at the end.
    Json page = Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 4 } }, tickets[0]))["Leaderboard"];
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]["Position"], 4);
    EXPECT_EQ(page[0]["PlayFabId"], ids[4]);
    EXPECT_TRUE(Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 6 } }, tickets[0]))["Leaderboard"].empty());

    // Around player 2 (position 3): a window of three centred on it, one of
    // five pushed back from the end, one for player 5 starting at the top.
    struct Window {
        int player, count;
        std::vector<int> positions;
    };
    const Window windows[] = { { 2, 3, { 2, 3, 4 } }, { 4, 5, { 1, 2, 3, 4, 5 } }, { 5, 3, { 0, 1, 2 } }, { 3, 1, { 5 } } };
    for (const Window& w : windows) {
        Json around = Data(Post("GetLeaderboardAroundPlayer",
            { { "StatisticName", "rank" }, { "PlayFabId", ids[w.player] }, { "MaxResultsCount", w.count } }, tickets[0]))["Leaderboard"];
        std::vector<int> positions;
        for (auto& entry : around)
            positions.push_back(entry["Position"]);
        EXPECT_EQ(positions, w.positions) << "around player " << w.player;
    }

    // A player without a value: an empty list, not an error.
    std::string newcomer = NewPlayer(9);
    EXPECT_TRUE(Data(Post("GetLeaderboardAroundPlayer", { { "StatisticName", "rank" } }, newcomer))["Leaderboard"].empty());
}

TEST_P(Leaderboard, AScoreAnsweredByOneInstanceIsOnTheNextBoardOfAnother)
{
    std::string ids[2];
    const std::string tickets[2] = { NewPlayer(1, &ids[0]), NewPlayer(2, &ids[1]) };
    auto other = StartAnother();
    ASSERT_TRUE(other);
    BackendServer* instances[2] = { server.get(), other.get() };
    // Each round one instance answers a score and the other shows the board
    // at once; the roles change every round.
    for (int round = 0; round < 6; ++round) {
        const int player = round % 2;
        BackendServer& writer = *instances[round % 2];
        BackendServer& reader = *instances[1 - round % 2];
        Data(PostTo(writer, "UpdatePlayerStatistics", Statistic(100 * (round + 1)), tickets[player]));
        Json top = Data(PostTo(reader, "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } },
            tickets[1 - player]))["Leaderboard"];
        ASSERT_FALSE(top.empty()) << round;
        EXPECT_EQ(top[0]["PlayFabId"], ids[player]) << round;
        EXPECT_EQ(top[0]["StatValue"], 100 * (round + 1)) << round;
    }
}

TK_ON_EACH_ENGINE(Leaderboard);

// Only PostgreSQL lets a write commit after one that took a later change
// number: SQLite's writers take turns.
using LeaderboardOnPostgres = ServerFixture;

TEST_P(LeaderboardOnPostgres, AWriteThatCommitsAfterALaterOneIsNotSkipped)
{
    std::string slowId, fastId;
    NewPlayer(1, &slowId);
    const std::string fast = NewPlayer(2, &fastId);
    auto board = [&] {
        std::vector<std::string> order;
        const Json top = Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } }, fast));
        for (auto& entry : top["Leaderboard"])
            order.push_back(entry["PlayFabId"]);
        return order;
    };

    // Another instance's write takes its number and is slow to commit.
    PostgresDatabase slow(dbPath);
    int64_t slowRow = 0;
    {
        auto row = slow.Prepare("SELECT id FROM players WHERE playfab_id = ?");
        row->Bind(1, slowId);
        ASSERT_TRUE(row->Step());
        slowRow = row->Int(0);
    }
    slow.Execute("BEGIN");
    const int64_t early = slow.NextChangeNumber();
    slow.Prepare("INSERT INTO statistics (player_id, name, value, seq) VALUES (?, 'rank', 500, ?)")
        ->Bind(1, slowRow)
        .Bind(2, early)
        .Run();
    // A later number is committed and read first.
    Data(Post("UpdatePlayerStatistics", Statistic(100), fast));
    EXPECT_EQ(board(), std::vector<std::string> { fastId });

    slow.Execute("COMMIT");
    EXPECT_EQ(board(), (std::vector<std::string> { slowId, fastId }));
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaderboardOnPostgres, ::testing::Values(Engine::Postgres), EngineName);

} // namespace tk::server::test
