// Coins and purchases: atomic under a race, idempotent under retries, and
// within the title's limits on what a client may add.

#include <atomic>
#include <thread>

#include "ServerFixture.h"

namespace tk::server::test {

using Economy = ServerFixture;

namespace {

// At 100 coins each, a balance shows directly how many purchases it allows.
const Json BUY_CAT = { { "ItemId", "Cat" }, { "VirtualCurrency", "GD" }, { "Price", 100 }, { "StoreId", "Item" } };

// Adding and subtracting take the same body, so this serves both calls.
Json Coins(int amount)
{
    return { { "VirtualCurrency", "GD" }, { "Amount", amount } };
}

} // namespace

TEST_P(Economy, SixteenConcurrentPurchasesOnTwoInstancesNeverOverspend)
{
    const std::string ticket = NewPlayer(1);
    Data(Post("AddUserVirtualCurrency", Coins(300), ticket));
    auto other = StartAnother();
    ASSERT_TRUE(other);

    std::vector<HttpReply> replies(16);
    std::vector<std::thread> buyers;
    // Even buyers use one instance and odd buyers the other. The index is captured by value
    // because the loop goes on changing it, and each thread fills its own element of a vector that
    // no longer grows.
    for (size_t i = 0; i < replies.size(); ++i)
        buyers.emplace_back([&, i] { replies[i] = PostTo(i % 2 ? *other : *server, "PurchaseItem", BUY_CAT, ticket); });
    for (auto& buyer : buyers)
        buyer.join();

    int granted = 0;
    for (const HttpReply& reply : replies) {
        if (reply.status == 200)
            ++granted;
        else
            EXPECT_EQ(Error(reply), "InsufficientFunds") << reply.body.dump();
    }
    // 300 coins buy three cats at 100 each. The other thirteen must fail for lack of coins and not
    // with a conflict between transactions.
    EXPECT_EQ(granted, 3);
    Json inventory = Data(Post("GetUserInventory", Json::object(), ticket));
    EXPECT_EQ(inventory["VirtualCurrency"]["GD"], 0);
    // The items must agree with the coins: a purchase that charged without granting, or granted
    // without charging, would show up here or in the balance.
    EXPECT_EQ(inventory["Inventory"].size(), 3u);
}

TEST_P(Economy, ARepeatedRequestIdGetsTheFirstReplyAndChangesNothing)
{
    std::string other = NewPlayer(2);
    const std::string ticket = NewPlayer(1);
    auto balance = [&](const std::string& t) {
        return Data(Post("GetUserInventory", Json::object(), t))["VirtualCurrency"]["GD"].get<int>();
    };

    Json first = Data(Post("AddUserVirtualCurrency", Coins(400), ticket, "run-1"));
    // The whole reply is compared, so the repeat shows the balance as it was after the first call.
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(400), ticket, "run-1")), first);
    EXPECT_EQ(balance(ticket), 400);
    // The same key for another request is a client bug, not a repeat.
    HttpReply reused = Post("AddUserVirtualCurrency", Coins(5), ticket, "run-1");
    // The key is bound to its request: the amount is now 5 and not 400, so answering with the
    // stored reply would mislead the caller.
    EXPECT_EQ(Error(reused), "InvalidParams");
    EXPECT_TRUE(reused.body["errorDetails"].contains("X-Request-Id")) << reused.body.dump();
    // Keys belong to their player.
    Data(Post("AddUserVirtualCurrency", Coins(400), other, "run-1"));
    EXPECT_EQ(balance(other), 400);

    Json bought = Data(Post("PurchaseItem", BUY_CAT, ticket, "buy-cat"));
    EXPECT_EQ(Data(Post("PurchaseItem", BUY_CAT, ticket, "buy-cat")), bought);
    // 400 less a single price of 100, although the purchase was sent twice.
    EXPECT_EQ(balance(ticket), 300);
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["Inventory"].size(), 1u);

    // Without a key every call counts (the official SDKs send none).
    Data(Post("SubtractUserVirtualCurrency", Coins(10), ticket));
    Data(Post("SubtractUserVirtualCurrency", Coins(10), ticket));
    EXPECT_EQ(balance(ticket), 280);

    // A day later the key is forgotten.
    AdvanceClock(Clocks::DAY_MS + 1000);
    // The same device signs in again to the same account, so the 280 coins are still there and the
    // forgotten key adds 400 more, giving 680.
    const std::string again = NewPlayer(1);
    Data(Post("AddUserVirtualCurrency", Coins(400), again, "run-1"));
    EXPECT_EQ(balance(again), 680);
}

// Refusals are remembered as well as successes. A client that retries must therefore use a new key
// if it wants a new decision.
TEST_P(Economy, AKeysFirstAnswerStaysItsAnswerWhenItWasARefusal)
{
    const std::string ticket = NewPlayer(1);
    EXPECT_EQ(Error(Post("PurchaseItem", BUY_CAT, ticket, "buy-1")), "InsufficientFunds");
    Data(Post("AddUserVirtualCurrency", Coins(100), ticket));
    // Now the coins are there, but this key's answer was given.
    HttpReply again = Post("PurchaseItem", BUY_CAT, ticket, "buy-1");
    EXPECT_EQ(Error(again), "InsufficientFunds");
    // The message still speaks of a balance of 0 although the player now has 100, so the answer
    // was stored and not worked out again.
    EXPECT_NE(again.body.value("errorMessage", "").find("balance of 0"), std::string::npos) << again.body.dump();
    Json inventory = Data(Post("GetUserInventory", Json::object(), ticket));
    EXPECT_EQ(inventory["VirtualCurrency"]["GD"], 100);
    EXPECT_TRUE(inventory["Inventory"].empty());
    // A refusal with details comes back with them.
    HttpReply tooMuch = Post("AddUserVirtualCurrency", Coins(1001), ticket, "add-1");
    EXPECT_EQ(Post("AddUserVirtualCurrency", Coins(1001), ticket, "add-1").body, tooMuch.body);
    EXPECT_TRUE(tooMuch.body["errorDetails"].contains("Amount")) << tooMuch.body.dump();
    // A new key is a new request.
    Data(Post("PurchaseItem", BUY_CAT, ticket, "buy-2"));
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["VirtualCurrency"]["GD"], 0);
}

TEST_P(Economy, OneKeySentToTwoInstancesAtOnceIsCreditedOnce)
{
    const std::string ticket = NewPlayer(1);
    auto other = StartAnother();
    ASSERT_TRUE(other);
    constexpr int ROUNDS = 20;
    for (int round = 0; round < ROUNDS; ++round) {
        const std::string key = "add-" + std::to_string(round);
        HttpReply replies[2];
        std::atomic<int> ready { 0 };
        // Waits until both threads are running, so that the two instances receive the same key at
        // nearly the same time.
        auto send = [&](int i, BackendServer& to) {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            replies[i] = PostTo(to, "AddUserVirtualCurrency", Coins(10), ticket, key);
        };
        std::thread first(send, 0, std::ref(*server));
        std::thread second(send, 1, std::ref(*other));
        first.join();
        second.join();
        // Whichever instance comes second must give the first one's reply and not an error or a
        // fresh balance.
        EXPECT_EQ(Data(replies[0]), Data(replies[1])) << key;
    }
    Json inventory = Data(Post("GetUserInventory", Json::object(), ticket));
    // Twenty keys at 10 coins make 200; crediting both copies would make 400.
    EXPECT_EQ(inventory["VirtualCurrency"]["GD"], ROUNDS * 10);
    // The day's allowance counted each key once too: exactly the rest of it
    // can still be added.
    int rest = title.limits.currencyAddPerDay - ROUNDS * 10;
    // Adds the remainder in the largest steps allowed. With 20000 a day and 1000 a call, 19800 is
    // left, which takes nineteen full calls and one of 800. Had the duplicates used up allowance,
    // one of these would be refused.
    for (; rest > 0; rest -= std::min(rest, title.limits.currencyAddPerCall))
        Data(Post("AddUserVirtualCurrency", Coins(std::min(rest, title.limits.currencyAddPerCall)), ticket));
    EXPECT_EQ(Error(Post("AddUserVirtualCurrency", Coins(1), ticket)), "InvalidParams");
}

TEST_P(Economy, ClientAddsStayWithinThePerCallAndPerDayLimits)
{
    const std::string ticket = NewPlayer(1);
    HttpReply tooMuch = Post("AddUserVirtualCurrency", Coins(1001), ticket);
    EXPECT_EQ(Error(tooMuch), "InvalidParams");
    // The message names the setting that was exceeded, so whoever runs the title can find it.
    EXPECT_NE(tooMuch.body.value("errorMessage", "").find("limits.currencyAddPerCall"), std::string::npos)
        << tooMuch.body.dump();

    // Twenty calls of 1000 use up the day's 20000 exactly, so even one more coin is too many.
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
    // 20000 added, 500 spent and 1000 added on the new day make 20500.
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(1000), tomorrow))["Balance"], 20500);
}

// The requests of the many players come from one machine, and the usual rate limits could refuse
// some of them and hide what the test is about.
class EconomyUnlimited : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        t.limits.addressRequestBurst = t.limits.ticketRequestBurst = 1000000;
        t.limits.addressRequestsPerSecond = t.limits.ticketRequestsPerSecond = 1000000;
    }
};

// Writes of different players never wait for or fail because of each other.
TEST_P(EconomyUnlimited, ManyPlayersWritingAtOnceOnTwoInstancesAllGetThrough)
{
    auto other = StartAnother();
    ASSERT_TRUE(other);
    constexpr int WORKERS = 16, PLAYERS_EACH = 8;
    std::atomic<int> answered { 0 };
    std::vector<std::thread> workers;
    // Each worker signs its players in on one instance and writes on the other, so a new ticket
    // and account must be usable there at once.
    for (int w = 0; w < WORKERS; ++w)
        workers.emplace_back([&, w] {
            BackendServer& signIn = w % 2 ? *other : *server;
            BackendServer& write = w % 2 ? *server : *other;
            for (int i = 0; i < PLAYERS_EACH; ++i) {
                // With eight players to a worker, w * 100 + i never repeats: player 5 of worker 3
                // is device 305.
                const Json device = { { "TitleId", title.titleId }, { "CustomId", DeviceId(w * 100 + i) }, { "CreateAccount", true } };
                const std::string ticket = Data(PostTo(signIn, "LoginWithCustomID", device)).value("SessionTicket", "");
                const Json score = { { "Statistics", { { { "StatisticName", "rank" }, { "Value", i } } } } };
                // All players send the same request key, "add", which works because keys are kept
                // per player. Only a player whose two writes both succeed is counted, so a failed
                // sign-in shows up in the total as well.
                if (PostTo(write, "AddUserVirtualCurrency", Coins(5), ticket, "add").status == 200
                    && PostTo(write, "UpdatePlayerStatistics", score, ticket).status == 200)
                    ++answered;
            }
        });
    for (auto& worker : workers)
        worker.join();
    // 16 workers with 8 players each make 128.
    EXPECT_EQ(answered, WORKERS * PLAYERS_EACH);
}

// Raises both caps to the top of the range, so that the balance's own bound is what refuses an
// add.
class EconomyWithoutCaps : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        t.limits.currencyAddPerCall = INT32_TOP;
        t.limits.currencyAddPerDay = INT32_TOP;
    }
};

TEST_P(EconomyWithoutCaps, ABalanceNeverLeavesThe32BitRange)
{
    const std::string ticket = NewPlayer(1);
    Data(Post("AddUserVirtualCurrency", Coins(2147483000), ticket));
    // 2147483000 + 648 is 2147483648, one more than a signed 32-bit integer holds. Adding 647
    // below lands exactly on the maximum, which also shows that the refused add changed nothing.
    HttpReply overflow = Post("AddUserVirtualCurrency", Coins(648), ticket);
    EXPECT_EQ(Error(overflow), "InvalidParams");
    EXPECT_TRUE(overflow.body["errorDetails"].contains("Amount"));
    EXPECT_EQ(Data(Post("AddUserVirtualCurrency", Coins(647), ticket))["Balance"], 2147483647);
}

class EconomyWithoutClientAdds : public ServerFixture {
    void Configure(TitleConfig& t) override
    {
        // Takes the call off the title's list of allowed client calls and leaves the others there.
        std::erase(t.allowedClientCalls, "AddUserVirtualCurrency");
    }
};

TEST_P(EconomyWithoutClientAdds, ACallTheTitleDoesNotAllowIsRefused)
{
    const std::string ticket = NewPlayer(1);
    EXPECT_EQ(Error(Post("AddUserVirtualCurrency", Coins(1), ticket)), "APINotEnabledForGameClientAccess");
    // Subtracting is still allowed, so only the removed call is shut. An amount of 0 succeeds even
    // though the new player has no coins.
    Data(Post("SubtractUserVirtualCurrency", Coins(0), ticket));
}

// Each derived fixture is a suite of its own and needs its own line here. GoogleTest does not run
// parameterised tests that are never instantiated.
TK_ON_EACH_ENGINE(Economy);
TK_ON_EACH_ENGINE(EconomyUnlimited);
TK_ON_EACH_ENGINE(EconomyWithoutCaps);
TK_ON_EACH_ENGINE(EconomyWithoutClientAdds);

} // namespace tk::server::test
