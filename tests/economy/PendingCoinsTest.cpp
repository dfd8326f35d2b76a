#include <gmock/gmock.h>

#include <fstream>

#include "economy/PendingCoins.h"
#include "online/PlayfabManager.h"
#include "platform/prefs/Preferences.h"
#include "economy/CoinManager.h"
#include "support/EconomyReplies.h"
#include "support/HeldApart.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::CoinManager;
using game::PendingCoins;
using game::PlayfabManager;
using nlohmann::json;
using ::testing::ElementsAre;

// The wallet's unconfirmed coins across uploads, replies and restarts.
class Unconfirmed : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        Start();
    }
    // Starts the game's managers afresh on what the preferences file holds,
    // as a restart of the application does.
    void Restart()
    {
        Preferences::Flush();
        DestroyImmediate(*managers);
        Preferences::Close();
        Preferences::Open(dataDir.string());
        Start();
    }
    void Start()
    {
        managers = &BackendManagers();
        Frames(1);
    }
    CoinManager& Wallet() { return *CoinManager::Instance; }
    PlayfabManager& Playfab() { return *PlayfabManager::Instance; }
    // The amount of the oldest held coin upload.
    int SentAmount(size_t index = 0) const
    {
        EXPECT_EQ(transport->held.at(index).exchange.call, "AddUserVirtualCurrency");
        return transport->held.at(index).request()["Amount"].get<int>();
    }
    void Confirm(int balance)
    {
        transport->ReplyData(0, BalanceData(balance, SentAmount()));
        backend->DeliverReplies();
    }
    // What the wallet's file itself holds under the wallet's key.
    std::string StoredOnDisk() const
    {
        std::ifstream in(Preferences::Wallet().path());
        json file = json::parse(in, nullptr, false);
        return file.is_object() && file.contains(PendingCoins::PREFERENCES_KEY)
            ? file[PendingCoins::PREFERENCES_KEY].dump()
            : std::string();
    }

    SceneObject* managers = nullptr;
};

TEST_F(Unconfirmed, CoinsOfAFailedUploadSurviveARestartAndGoWithTheNextUpload)
{
    Wallet().SetCoins(100);
    for (int i = 0; i < 4; ++i)
        Wallet().AddCoins(1);
    Playfab().UploadCoins({}, {});
    EXPECT_EQ(SentAmount(), 4);
    const std::string key = transport->held[0].exchange.requestId;
    EXPECT_FALSE(key.empty());
    transport->FailTransport(0);
    backend->DeliverReplies();
    EXPECT_EQ(Wallet().CoinPerGame(), 4);
    EXPECT_FALSE(Playfab().IsLoading());

    Restart();
    EXPECT_EQ(Wallet().CoinPerGame(), 4);
    std::vector<int> shown;
    auto token = CoinManager::CoinsUpdated.Subscribe([&](int coins) { shown.push_back(coins); });
    // The inventory after sign-in brings the backend's balance: the four are
    // still counted on top of it, and go again at once under the same key
    // (the backend may have credited them already: it answers the repeat
    // with its first reply).
    Playfab().GetUserInventory();
    Wallet().AddCoins(1);
    transport->ReplyData(0, InventoryData({}, 100));
    backend->DeliverReplies();
    CoinManager::CoinsUpdated.Unsubscribe(token);
    EXPECT_THAT(shown, ElementsAre(5, 105));
    EXPECT_EQ(SentAmount(), 4);
    EXPECT_EQ(transport->held[0].exchange.requestId, key);
    Confirm(104);
    // The coin picked up since goes in a new batch of the same upload.
    EXPECT_EQ(Wallet().CoinPerGame(), 1);
    EXPECT_TRUE(Playfab().IsLoading());
    EXPECT_EQ(SentAmount(), 1);
    EXPECT_NE(transport->held[0].exchange.requestId, key);
    Confirm(105);
    EXPECT_EQ(Wallet().Coins(), 105);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    EXPECT_FALSE(Playfab().IsLoading());
    // The repeated batch's reply may be an old one: the balance is read again.
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(transport->held[0].exchange.call, "GetUserInventory");
}

TEST_F(Unconfirmed, AReplyTakesOffOnlyWhatItConfirmed)
{
    Wallet().SetCoins(10);
    Wallet().AddCoins(3);
    Playfab().UploadCoins({}, {});
    // Coins picked up while the upload and an inventory reply are on their
    // way are not part of either.
    Wallet().AddCoins(2);
    Playfab().GetUserInventory();
    Wallet().AddCoins(1);
    transport->ReplyData(1, InventoryData({}, 10));
    backend->DeliverReplies();
    EXPECT_EQ(Wallet().ShownCoins(), 10 + 3 + 2 + 1);
    EXPECT_EQ(SentAmount(), 3);
    Confirm(13);
    // The three are confirmed; the other three go in the next batch of the
    // same upload.
    EXPECT_EQ(Wallet().Coins(), 13);
    EXPECT_EQ(SentAmount(), 3);
    EXPECT_EQ(Wallet().ShownCoins(), 16);
    Confirm(16);
    EXPECT_EQ(Wallet().ShownCoins(), 16);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
}

TEST_F(Unconfirmed, OnlyTheSealedBatchsOwnIdConfirmsIt)
{
    PendingCoins coins;
    coins.Add(5);
    const PendingCoins::Batch batch = coins.NextBatch().value();
    coins.Add(2);
    EXPECT_FALSE(coins.Confirm("another-batch"));
    EXPECT_EQ(coins.Total(), 7);
    EXPECT_TRUE(coins.Confirm(batch.requestId));
    EXPECT_EQ(coins.Total(), 2);
    EXPECT_FALSE(coins.Confirm(batch.requestId)) << "a second reply to it takes nothing more";
    EXPECT_EQ(coins.Total(), 2);
}

TEST_F(Unconfirmed, ARewardFindingTheClientBusyIsKeptOnDiskAndSentOnceItIsFree)
{
    Playfab().MoreScores(0, nullptr); // a leaderboard page is loading
    HeldApart page(*transport, *backend);
    int succeeded = 0;
    Playfab().UpdateGold(25, [&] { ++succeeded; }, nullptr);
    EXPECT_EQ(Wallet().CoinPerGame(), 25);
    EXPECT_NE(StoredOnDisk().find("25"), std::string::npos) << StoredOnDisk();
    Frames(2);
    EXPECT_TRUE(transport->held.empty());
    page.Answer(EmptyPageData());
    Frames(1);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(SentAmount(), 25);
    Confirm(25);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(Wallet().Coins(), 25);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    EXPECT_EQ(StoredOnDisk(), R"("{\"unsent\":0}")");
}

TEST_F(Unconfirmed, ARefusedUploadKeepsItsBatchAndRetriesItUnchanged)
{
    Wallet().AddCoins(7);
    Playfab().UploadCoins({}, {});
    json first = transport->held[0].request();
    std::string key = transport->held[0].exchange.requestId;
    transport->ReplyError(0, 1082, "APINotEnabledForGameClientAccess");
    backend->DeliverReplies();
    Wallet().AddCoins(2);
    Playfab().UploadCoins({}, {});
    EXPECT_EQ(transport->held[0].request(), first);
    EXPECT_EQ(transport->held[0].exchange.requestId, key);
    // A reply without a balance confirms nothing either.
    transport->ReplyData(0, { { "VirtualCurrency", "GD" } });
    backend->DeliverReplies();
    EXPECT_EQ(Wallet().CoinPerGame(), 9);
    EXPECT_FALSE(Playfab().IsLoading());
}

TEST_F(Unconfirmed, ALargeBacklogGoesInBatchesTheBackendAccepts)
{
    Wallet().AddCoins(PendingCoins::MAX_BATCH * 2 + 5);
    Playfab().UploadCoins({}, {});
    std::vector<int> sent;
    int balance = 0;
    while (!transport->held.empty()) {
        sent.push_back(SentAmount());
        balance += sent.back();
        Confirm(balance);
    }
    EXPECT_THAT(sent, ElementsAre(PendingCoins::MAX_BATCH, PendingCoins::MAX_BATCH, 5));
    EXPECT_EQ(Wallet().Coins(), PendingCoins::MAX_BATCH * 2 + 5);
    EXPECT_FALSE(Playfab().IsLoading());
}

TEST_F(Unconfirmed, AStoredValueItCannotHaveWrittenIsDropped)
{
    const char* bad[] = {
        "not json",
        R"([1])",
        R"({"unsent":-3})",
        R"({"unsent":2147483648})",
        R"({"unsent":1.5})",
        R"({"unsent":4,"sealed":{"requestId":"","amount":3}})",
        R"({"unsent":4,"sealed":{"requestId":"has blank","amount":3}})",
        R"({"unsent":4,"sealed":{"requestId":"k1","amount":-3}})",
        R"({"unsent":4,"sealed":{"requestId":"k1","amount":1001}})",
        R"({"unsent":4,"sealed":"k1"})",
    };
    for (const char* value : bad) {
        Preferences::Wallet().SetString(PendingCoins::PREFERENCES_KEY, value);
        PendingCoins coins;
        coins.Load();
        EXPECT_EQ(coins.Total(), 0) << value;
        EXPECT_FALSE(coins.Sealed()) << value;
    }
    Preferences::Wallet().SetString(PendingCoins::PREFERENCES_KEY, R"({"unsent":4,"sealed":{"requestId":"k1","amount":3}})");
    PendingCoins coins;
    coins.Load();
    EXPECT_EQ(coins.Total(), 7);
    EXPECT_EQ(coins.NextBatch().value().requestId, "k1");
}

} // namespace tk::test
