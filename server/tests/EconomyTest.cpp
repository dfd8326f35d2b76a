// Coins and purchases: atomic under a race, idempotent under retries, and
// within the title's limits on what a client may add.

#include <thread>

#include "ServerFixture.h"

namespace tk::server::test {

using Economy = ServerFixture;

namespace {

const Json BUY_CAT = { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } };

Json Coins(int amount)
{
    return { { "VirtualCurrency", "GD" }, { "Amount", amount } };
}

} // namespace

TEST_F(Economy, SixteenConcurrentPurchasesNeverOverspend)
{
    const std::string ticket = NewPlayer(1);
    Data(Post("AddUserVirtualCurrency", Coins(300), ticket));

    std::vector<HttpReply> replies(16);
    std::vector<std::thread> buyers;
    for (size_t i = 0; i < replies.size(); ++i)
        buyers.emplace_back([&, i] { replies[i] = Post("PurchaseItem", BUY_CAT, ticket); });
    for (auto& buyer : buyers)
        buyer.join();

    int granted = 0;
    for (const HttpReply& reply : replies) {
        if (reply.status == 200)
            ++granted;
        else
            EXPECT_EQ(Error(reply), "InsufficientFunds") << reply.body.dump();
    }
    EXPECT_EQ(granted, 3);
    Json inventory = Data(Post("GetUserInventory", Json::object(), ticket));
    EXPECT_EQ(inventory["VirtualCurrency"]["GD"], 0);
    EXPECT_EQ(inventory["Inventory"].size(), 3u);
}

TEST_F(Economy, ARepeatedRequestIdGetsTheFirstReplyAndChangesNothing)
{
    std::string other = NewPlayer(2);
    const std::string ticket = NewPlayer(1);
    auto balance = [&](const std::string& t) {
        return Data(Post("GetUserInventory", Json::object(), t))["VirtualCurrency"]["GD"].get<int>();
    };

    Json first = Data(Post("AddUserVirtualCurrency", Coins(400), ticket, "run-1"));
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(400), ticket, "run-1")), first);
    EXPECT_EQ(balance(ticket), 400);
    // The same key for another request is a client bug, not a repeat.
    HttpReply reused = Post("AddUserVirtualCurrency", Coins(5), ticket, "run-1");
    EXPECT_EQ(Error(reused), "InvalidParams");
    EXPECT_TRUE(reused.body["errorDetails"].contains("X-Request-Id")) << reused.body.dump();
    // Keys belong to their player.
    Data(Post("AddUserVirtualCurrency", Coins(400), other, "run-1"));
    EXPECT_EQ(balance(other), 400);

    Json bought = Data(Post("PurchaseItem", BUY_CAT, ticket, "buy-cat"));
    EXPECT_EQ(Data(Post("PurchaseItem", BUY_CAT, ticket, "buy-cat")), bought);
    EXPECT_EQ(balance(ticket), 300);
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["Inventory"].size(), 1u);

    // Without a key every call counts (the official SDKs send none).
    Data(Post("SubtractUserVirtualCurrency", Coins(10), ticket));
    Data(Post("SubtractUserVirtualCurrency", Coins(10), ticket));
    EXPECT_EQ(balance(ticket), 280);

    // A day later a purchase's key is forgotten; a week later a coin
    // batch's is still known (a game that was offline sends it again).
    AdvanceClock(Clocks::DAY_MS + 1000);
    std::string again = NewPlayer(1);
    Data(Post("PurchaseItem", BUY_CAT, again, "buy-cat"));
    EXPECT_EQ(balance(again), 180);
    AdvanceClock(7 * Clocks::DAY_MS);
    again = NewPlayer(1);
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(400), again, "run-1")), first);
    Data(Post("AddUserVirtualCurrency", Coins(25), again, "run-2")); // a later write sweeps old keys
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(400), again, "run-1")), first);
    EXPECT_EQ(balance(again), 205);
}

TEST_F(Economy, ClientAddsStayWithinThePerCallAndPerDayLimits)
{
    const std::string ticket = NewPlayer(1);
    HttpReply tooMuch = Post("AddUserVirtualCurrency", Coins(1001), ticket);
    EXPECT_EQ(Error(tooMuch), "InvalidParams");
    EXPECT_NE(tooMuch.body.value("errorMessage", "").find("limits.currencyAddPerCall"), std::string::npos)
        << tooMuch.body.dump();

    for (int i = 0; i < 20; ++i)
        Data(Post("AddUserVirtualCurrency", Coins(1000), ticket));
    HttpReply overDay = Post("AddUserVirtualCurrency", Coins(1), ticket);
    EXPECT_EQ(Error(overDay), "InvalidParams");
    EXPECT_NE(overDay.body.value("errorMessage", "").find("limits.currencyAddPerDay"), std::string::npos)
        << overDay.body.dump();
    // Spending does not give the day's allowance back; a new day does.
    Data(Post("SubtractUserVirtualCurrency", Coins(500), ticket));
    EXPECT_EQ(Error(Post("AddUserVirtualCurrency", Coins(1), ticket)), "InvalidParams");
    AdvanceClock(Clocks::DAY_MS);
    const std::string tomorrow = NewPlayer(1);
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(1000), tomorrow))["Balance"], 20500);
}

class EconomyWithoutCaps : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        t.limits.currencyAddPerCall = INT32_TOP;
        t.limits.currencyAddPerDay = INT32_TOP;
    }
};

TEST_F(EconomyWithoutCaps, ABalanceNeverLeavesThe32BitRange)
{
    const std::string ticket = NewPlayer(1);
    Data(Post("AddUserVirtualCurrency", Coins(2147483000), ticket));
    HttpReply overflow = Post("AddUserVirtualCurrency", Coins(648), ticket);
    EXPECT_EQ(Error(overflow), "InvalidParams");
    EXPECT_TRUE(overflow.body["errorDetails"].contains("Amount"));
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(647), ticket))["Balance"], 2147483647);
}

class EconomyWithoutClientAdds : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        std::erase(t.allowedClientCalls, "AddUserVirtualCurrency");
    }
};

TEST_F(EconomyWithoutClientAdds, ACallTheTitleDoesNotAllowIsRefused)
{
    const std::string ticket = NewPlayer(1);
    EXPECT_EQ(Error(Post("AddUserVirtualCurrency", Coins(1), ticket)), "APINotEnabledForGameClientAccess");
    Data(Post("SubtractUserVirtualCurrency", Coins(0), ticket));
}

} // namespace tk::server::test
