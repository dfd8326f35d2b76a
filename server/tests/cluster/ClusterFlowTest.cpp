// Through the proxy, as a player meets the service: the account's whole
// round, and the game itself playing against three instances.

#include "Cluster.h"
#include "ClusterCalls.h"
#include "GameRun.h"

namespace tk::server::test {

TEST(Cluster, TheWholeAccountRoundThroughTheProxy)
{
    Cluster& cluster = Cluster::Get();
    const int proxy = cluster.proxyPort();
    const std::string device = cluster.NewDeviceId();
    Account player = SignIn(proxy, device);
    ASSERT_FALSE(player.ticket.empty());

    // Each call may land on another instance: the proxy takes turns.
    EXPECT_EQ(Call(proxy, "UpdateUserTitleDisplayName", { { "DisplayName", "Runner-Round" } }, player.ticket).status, 200);
    for (int repeat = 0; repeat < 2; ++repeat) {
        HttpReply added = Call(proxy, "AddUserVirtualCurrency", { { "VirtualCurrency", "GD" }, { "Amount", 250 } },
            player.ticket, "round-add");
        EXPECT_EQ(added.body["data"].value("Balance", -1), 250) << added.body.dump();
    }
    HttpReply bought = Call(proxy, "PurchaseItem",
        { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } }, player.ticket, "round-buy");
    EXPECT_EQ(bought.body["data"]["Items"][0].value("ItemId", ""), "Cat") << bought.body.dump();
    HttpReply refused = Call(proxy, "PurchaseItem",
        { { "ItemId", "Lion" }, { "VirtualCurrency", "GD" }, { "Price", 500 }, { "StoreId", "Item" } }, player.ticket, "round-lion");
    EXPECT_TRUE(IsErrorEnvelope(refused));
    EXPECT_EQ(refused.body.value("error", ""), "InsufficientFunds");
    EXPECT_EQ(Call(proxy, "UpdatePlayerStatistics", { { "Statistics", { { { "StatisticName", "rank" }, { "Value", 4242 } } } } },
                  player.ticket)
                  .status,
        200);

    HttpReply around = Call(proxy, "GetLeaderboardAroundPlayer", { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } }, player.ticket);
    ASSERT_EQ(around.body["data"]["Leaderboard"].size(), 1u) << around.body.dump();
    const Json& entry = around.body["data"]["Leaderboard"][0];
    EXPECT_EQ(entry.value("PlayFabId", ""), player.playFabId);
    EXPECT_EQ(entry.value("DisplayName", ""), "Runner-Round");
    EXPECT_EQ(entry.value("StatValue", 0), 4242);
    HttpReply top = Call(proxy, "GetLeaderboard", { { "StatisticName", "rank" }, { "StartPosition", 0 }, { "MaxResultsCount", 100 } },
        player.ticket);
    EXPECT_NE(top.body["data"]["Leaderboard"].dump().find(player.playFabId), std::string::npos) << top.body.dump();

    // What every instance reports for the account is the same.
    for (int i = 0; i < Cluster::INSTANCES; ++i) {
        Holdings holdings = HoldingsOf(cluster.instancePort(i), player.ticket, "Cat");
        EXPECT_EQ(holdings.balance, 150) << "instance " << i;
        EXPECT_EQ(holdings.items, 1) << "instance " << i;
    }
    // The name is the title's, not one instance's; signing in again finds the account.
    Account other = SignIn(proxy, cluster.NewDeviceId());
    for (int i = 0; i < Cluster::INSTANCES; ++i) {
        HttpReply taken = Call(cluster.instancePort(i), "UpdateUserTitleDisplayName", { { "DisplayName", "runner-round" } }, other.ticket);
        EXPECT_EQ(taken.body.value("error", ""), "NameNotAvailable") << "instance " << i << ": " << taken.body.dump();
    }
    EXPECT_EQ(SignIn(proxy, device).playFabId, player.playFabId);
}

TEST(Cluster, BehindTheProxyFailedSignInsCountOnTheAddressItSawNotOneAClientClaims)
{
    Cluster& cluster = Cluster::Get();
    const int proxy = cluster.proxyPort();
    const std::string unknown = cluster.NewDeviceId();
    const std::string body = Json { { "TitleId", "TUMBLEKIN" }, { "CustomId", unknown } }.dump();
    // Each try claims another address; the proxy replaces the claim with
    // the address it saw, so the tries add up and the id is slowed down
    // (on each instance, which counts its own: ten tries there).
    std::string last;
    for (int attempt = 0; attempt < 12 * Cluster::INSTANCES && last != "FailedLoginAttemptRateLimitExceeded"; ++attempt) {
        const std::string claimed = "203.0.113." + std::to_string(attempt + 1);
        last = Send(proxy, "LoginWithCustomID", body, "application/json", "", std::nullopt, claimed).body.value("error", "");
    }
    EXPECT_EQ(last, "FailedLoginAttemptRateLimitExceeded");
    // Another player at that address is not held up by it.
    EXPECT_FALSE(SignIn(proxy, cluster.NewDeviceId()).ticket.empty());
}

TEST(Cluster, TheGamePlaysBuysAndReportsAScoreThroughTheProxy)
{
    Cluster& cluster = Cluster::Get();
    const std::filesystem::path data = cluster.dir() / "game-through-proxy";
    GameRun run = PlayGame(data, 12000, { "--backend", "http://127.0.0.1:" + std::to_string(cluster.proxyPort()) });
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_TRUE(run.report.is_object()) << run.log;
    const Json& online = run.report["online"];
    EXPECT_EQ(online.value("signed_in", false), true) << run.report.dump();
    EXPECT_GT(online.value("my_best", 0), 0) << run.report.dump();
    const Json& purchases = run.report["menus"]["purchases"];
    ASSERT_FALSE(purchases.empty()) << run.report.dump();

    // The service holds what the game says it did.
    Account account = SignIn(cluster.instancePort(0), DeviceIdIn(data));
    ASSERT_FALSE(account.ticket.empty());
    Holdings holdings = HoldingsOf(cluster.instancePort(1), account.ticket, purchases[0].get<std::string>());
    EXPECT_EQ(holdings.balance, online.value("balance_end", -1));
    EXPECT_GE(holdings.items, 1);
    HttpReply around = Call(cluster.instancePort(2), "GetLeaderboardAroundPlayer",
        { { "StatisticName", "rank" }, { "MaxResultsCount", 1 } }, account.ticket);
    EXPECT_EQ(around.body["data"]["Leaderboard"][0].value("StatValue", -1), online.value("my_best", 0)) << around.body.dump();
}

} // namespace tk::server::test
