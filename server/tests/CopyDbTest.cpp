// --copy-db moves a title from its SQLite file into PostgreSQL and back:
// the same device signs in to the same account with its coins, items,
// name, scores and answered keys, tickets stay valid, and new rows number
// on past the copied ones. A target with rows is refused.

#include "PostgresProcess.h"
#include "ServerFixture.h"
#include "ServerProcess.h"

namespace tk::server::test {

namespace {

const Json BUY_CAT = { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } };

Json Coins(int amount)
{
    return { { "VirtualCurrency", "GD" }, { "Amount", amount } };
}

Json Statistic(int value)
{
    return { { "Statistics", { { { "StatisticName", "rank" }, { "Value", value } } } } };
}

} // namespace

// The source is a file the embedded game would have written.
using CopyDb = ServerFixture;

TEST_P(CopyDb, ATitleMovesToPostgresAndBackWithEveryPlayerIntact)
{
    std::string minjiId, joonId;
    const std::string minji = NewPlayer(1, &minjiId);
    Data(Post("AddUserVirtualCurrency", Coins(300), minji, "add-1"));
    Data(Post("PurchaseItem", BUY_CAT, minji));
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "Minji" } }, minji));
    Data(Post("UpdatePlayerStatistics", Statistic(70), minji));
    const std::string joon = NewPlayer(2, &joonId);
    Data(Post("UpdatePlayerStatistics", Statistic(90), joon));
    StopServer();
    const std::string file = dbPath;

    const std::string postgres = PostgresProcess::Shared().CreateDatabase();
    const std::string back = (dir.path / "back.db").string();
    std::string errors;
    ASSERT_EQ(ServerProcess::Run({ "--copy-db", file, postgres }, &errors), 0) << errors;
    EXPECT_EQ(ServerProcess::Run({ "--copy-db", file, postgres }, &errors), 2);
    EXPECT_NE(errors.find("not empty"), std::string::npos) << errors;
    EXPECT_EQ(ServerProcess::Run({ "--copy-db", (dir.path / "missing.db").string(), back }, &errors), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing.db"));
    ASSERT_EQ(ServerProcess::Run({ "--copy-db", postgres, back }, &errors), 0) << errors;

    for (const std::string& copy : { postgres, back }) {
        SCOPED_TRACE(copy);
        dbPath = copy;
        StartServer();
        std::string id;
        const std::string again = NewPlayer(1, &id);
        EXPECT_EQ(id, minjiId);
        Json inventory = Data(Post("GetUserInventory", Json::object(), minji)); // the old ticket
        EXPECT_EQ(inventory["VirtualCurrency"]["GD"], 200);
        ASSERT_EQ(inventory["Inventory"].size(), 1u);
        EXPECT_EQ(inventory["Inventory"][0]["ItemId"], "Cat");
        // The key's answer came along: the first reply again, nothing added.
        EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(300), again, "add-1"))["Balance"], 300);
        EXPECT_EQ(Error(Post("UpdateUserTitleDisplayName", { { "DisplayName", "MINJI" } }, joon)), "NameNotAvailable");

        // A new player and a score that ties: rows and change numbers go on
        // past the copied ones, so the tie goes to the earlier score.
        std::string newcomerId;
        const std::string newcomer = NewPlayer(3, &newcomerId);
        Data(Post("UpdatePlayerStatistics", Statistic(70), newcomer));
        Json board = Data(Post("GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 } }, again));
        ASSERT_EQ(board["Leaderboard"].size(), 3u) << board.dump();
        EXPECT_EQ(board["Leaderboard"][0]["PlayFabId"], joonId);
        EXPECT_EQ(board["Leaderboard"][1]["PlayFabId"], minjiId);
        EXPECT_EQ(board["Leaderboard"][1]["DisplayName"], "Minji");
        EXPECT_EQ(board["Leaderboard"][2]["PlayFabId"], newcomerId);
        StopServer();
    }
    PostgresProcess::Shared().DropDatabase(postgres);
}

INSTANTIATE_TEST_SUITE_P(Engines, CopyDb, ::testing::Values(Engine::Sqlite), EngineName);

} // namespace tk::server::test
