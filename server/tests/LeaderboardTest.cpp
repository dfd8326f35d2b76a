// Leaderboard order: value descending, the earlier update first, 0-based
// positions; the around-player window; a second server on the same file.

#include "ServerFixture.h"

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

TEST_P(Leaderboard, ASecondServerOnTheSameFileSeesTheFirstOnesScores)
{
    std::string id;
    const std::string ticket = NewPlayer(1, &id);
    BackendOptions options;
    options.dbPath = dbPath;
    options.title = title;
    std::string error;
    auto second = BackendServer::Start(std::move(options), error);
    ASSERT_TRUE(second) << error;
    auto& first = server;

    Data(Post("UpdatePlayerStatistics", Statistic(70), ticket));
    std::swap(first, second); // now calls go to the second server
    Json top = Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } }, ticket))["Leaderboard"];
    std::swap(first, second);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["PlayFabId"], id);
    EXPECT_EQ(top[0]["StatValue"], 70);
}

TK_ON_EACH_ENGINE(Leaderboard);

} // namespace tk::server::test
