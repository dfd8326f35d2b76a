/*
 * Checks how coins collected in a run move into the confirmed balance through an upload. The
 * wallet keeps two amounts, the confirmed balance and the coins of the run, and shows their sum;
 * only a usable success reply moves the one into the other. A scripted transport holds each
 * request until the test answers or fails it, and the outcome reaches the game when the backend
 * delivers its replies.
 */
#include <gmock/gmock.h>

#include "online/PlayfabManager.h"
#include "economy/CoinManager.h"
#include "support/EconomyReplies.h"
#include "support/HeldApart.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::CoinManager;
using ::testing::ElementsAre;

class Wallet : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        BackendManagers();
        Frames(1);
        token = CoinManager::CoinsUpdated.Subscribe([this](int shown) { this->shown.push_back(shown); });
        // Sets the confirmed balance all tests start from. The update it raises is cleared, so the
        // list holds only what the test itself causes.
        Coins().SetCoins(100);
        shown.clear();
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it is removed before the fixture goes away.
        CoinManager::CoinsUpdated.Unsubscribe(token);
        RunFixture::TearDown();
    }
    CoinManager& Coins() { return *CoinManager::Instance; }
    // Expects exactly one held request, so a test that uploads twice must clear the list in
    // between.
    nlohmann::json Upload()
    {
        game::PlayfabManager::Instance->UploadCoins({}, {});
        EXPECT_EQ(transport->held.size(), 1u);
        return transport->held.empty() ? nlohmann::json() : transport->held[0].request();
    }

    std::vector<int> shown;
    EventToken token;
};

TEST_F(Wallet, CollectedCoinsShowOnTopUntilTheBackendConfirms)
{
    for (int i = 0; i < 3; ++i)
        Coins().AddCoins(1);
    auto request = Upload();
    EXPECT_EQ(transport->held[0].exchange.url, "http://backend.test/Client/AddUserVirtualCurrency");
    EXPECT_EQ(request["VirtualCurrency"], "GD");
    EXPECT_EQ(request["Amount"], 3);
    transport->ReplyData(0, BalanceData(103, 3));
    backend->DeliverReplies();
    // Three coins on top of 100, then the confirmation: 103 + 0 shows the same sum as 100 + 3.
    EXPECT_THAT(shown, ElementsAre(101, 102, 103, 103));
    EXPECT_EQ(Coins().Coins(), 103);
    EXPECT_EQ(Coins().CoinPerGame(), 0);
    EXPECT_FALSE(game::PlayfabManager::Instance->IsLoading());
}

TEST_F(Wallet, ARunWithoutCoinsStillUploadsZero) { EXPECT_EQ(Upload()["Amount"], 0); }

TEST_F(Wallet, AFailedOrSkippedUploadKeepsTheRunsCoins)
{
    Coins().AddCoins(1);
    Coins().AddCoins(1);
    Upload();
    transport->FailTransport(0);
    backend->DeliverReplies();
    EXPECT_EQ(Coins().CoinPerGame(), 2);
    EXPECT_FALSE(game::PlayfabManager::Instance->IsLoading());

    transport->held.clear();
    Upload();
    transport->ReplyError(0, 1000, "InvalidParams");
    backend->DeliverReplies();
    EXPECT_EQ(Coins().CoinPerGame(), 2);

    shown.clear();
    Coins().AddCoins(1);
    // 100 confirmed plus the 2 kept and 1 new coin; a loss in either failure would show less.
    EXPECT_THAT(shown, ElementsAre(103));
}

TEST_F(Wallet, AnUploadThatFindsTheClientBusyGoesOutOnceItIsFree)
{
    Coins().AddCoins(2);
    auto& playfab = *game::PlayfabManager::Instance;
    playfab.MoreScores(0, nullptr); // a leaderboard page is loading
    // Takes the page request out of the transport's list, so whatever appears there later is the
    // upload.
    HeldApart page(*transport, *backend);
    playfab.UploadCoins({}, {});
    Frames(3);
    EXPECT_TRUE(transport->held.empty());
    page.Answer(EmptyPageData());
    Frames(1);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(transport->held[0].request()["Amount"], 2);
    EXPECT_TRUE(playfab.IsLoading());
}

// The call succeeds but has no balance to take over, so the coins stay pending; the client must
// still become free again.
TEST_F(Wallet, AReplyWithoutABalanceChangesNothing)
{
    Coins().AddCoins(4);
    Upload();
    transport->ReplyData(0, { { "VirtualCurrency", "GD" } });
    backend->DeliverReplies();
    EXPECT_EQ(Coins().Coins(), 100);
    EXPECT_EQ(Coins().CoinPerGame(), 4);
    EXPECT_FALSE(game::PlayfabManager::Instance->IsLoading());
}

} // namespace tk::test
