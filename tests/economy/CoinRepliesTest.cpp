// Which replies the wallet and the inventory may take: late, repeated and
// mismatched ones, and the keys of coin calls whose outcome is unknown.
#include <gmock/gmock.h>

#include "platform/l10n/Localization.h"
#include "platform/backend/BackendCall.h"
#include "platform/os/DeviceId.h"
#include "support/EconomyFixture.h"

namespace tk::test {

using game::CoinManager;
using game::PlayfabManager;
using nlohmann::json;
using ::testing::ElementsAre;

// The inventory read was sent before the purchase but is answered after it. Taking it over would
// lose the Cat and put the coins back to 500, so it is dropped and a new read is sent.
TEST_F(Economy, AnInventoryReplySentBeforeAPurchaseIsDroppedAndReadAgain)
{
    Ready({}, 500);
    Playfab().GetUserInventory(); // a reload's inventory read, still on its way
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    ASSERT_EQ(HeldCall(1), "PurchaseItem");
    // Answers the second request while the first is still open, which puts the replies in reverse
    // order.
    transport->ReplyData(1, { { "Items", json::array({ ItemInstanceData("Cat") }) } });
    backend->DeliverReplies();
    Answer(InventoryData({}, 500)); // the late reply knows nothing of the Cat
    EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Cat"));
    // 500 less the price of 100, and not the 500 of the late reply.
    EXPECT_EQ(Wallet().Coins(), 400);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(HeldCall(), "GetUserInventory");
    Answer(InventoryData({ "Cat" }, 400));
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::ALREADY_OWNED_MESSAGE)));
    // An owned item is refused on the client, with a message and without a request.
    EXPECT_TRUE(transport->held.empty());
}

// The inventory follows the item named in the reply, not the one asked for.
TEST_F(Economy, APurchaseKeepsTheItemTheBackendGranted)
{
    Ready({}, 500);
    Playfab().PurchaseItem("Item", "Penguin", nullptr, nullptr);
    Answer({ { "Items", json::array({ ItemInstanceData("Lion") }) } });
    EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Lion"));
}

// The lost reply leaves the 150 coins pending although the backend has them. Repeating the upload
// under the same key returns the first reply again, whose balance of 150 is older than the
// purchase. It confirms the coins, but the balance shown must come from a fresh inventory read:
// 150 - 100 = 50.
TEST_F(Economy, AnUploadRepeatedAfterAPurchaseShowsTheBalanceReadAfterIt)
{
    Ready({}, 0);
    Wallet().AddCoins(150);
    Playfab().UploadCoins({}, {});
    const std::string key = transport->held[0].exchange.requestId;
    transport->FailTransport(0); // the backend credited the 150; the reply was lost
    backend->DeliverReplies();
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    Answer({ { "Items", json::array({ ItemInstanceData("Cat") }) } });

    std::vector<int> shown;
    // Subscribed only now, so a short appearance of the outdated 150 would be recorded.
    auto token = CoinManager::CoinsUpdated.Subscribe([&](int coins) { shown.push_back(coins); });
    Playfab().UploadCoins({}, {});
    ASSERT_EQ(transport->held[0].exchange.requestId, key);
    Answer(BalanceData(150, 150)); // the backend's stored first reply
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(HeldCall(), "GetUserInventory");
    Answer(InventoryData({ "Cat" }, 50));
    CoinManager::CoinsUpdated.Unsubscribe(token);
    EXPECT_THAT(shown, ElementsAre(50));
    EXPECT_EQ(Wallet().ShownCoins(), 50);
}

// An upload of 10 on top of 50 is confirmed only by a reply with that amount in the wallet's
// currency. Anything else counts as a malformed reply and a failure, and leaves both the balance
// and the pending coins alone.
TEST_F(Economy, ASuccessReplyThatIsNotTheBatchsConfirmsNothing)
{
    json otherCurrency = BalanceData(60, 10);
    otherCurrency["VirtualCurrency"] = "XP";
    // Each reply is well formed and differs from the right one, a balance of 60 after a change of
    // 10, in the amount or the currency.
    const std::vector<std::pair<const char*, json>> cases = {
        { "another amount", BalanceData(60, 3) },
        { "an earlier batch's reply", BalanceData(20, 20) },
        { "another currency", otherCurrency },
    };
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        // Each case needs a fresh client, because the one before leaves a balance and a finished
        // batch behind.
        Fresh();
        Ready({}, 50);
        Wallet().AddCoins(10);
        int failed = 0;
        // The success callback fails the test by itself; the failure callback counts, so that a
        // second call would be noticed.
        Playfab().UploadCoins([] { ADD_FAILURE() << "succeeded"; }, [&] { ++failed; });
        const std::string key = transport->held[0].exchange.requestId;
        const uint64_t errorsBefore = MalformedRepliesSeen();
        Answer(reply);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(MalformedRepliesSeen(), errorsBefore + 1);
        EXPECT_EQ(Wallet().Coins(), 50);
        EXPECT_EQ(Wallet().CoinPerGame(), 10);
        EXPECT_FALSE(Playfab().IsLoading());
        // The inventory is read; its reply does not send the batch again at
        // once (a backend that keeps answering so would never be left).
        ASSERT_EQ(transport->held.size(), 1u);
        EXPECT_EQ(HeldCall(), "GetUserInventory");
        Answer(InventoryData({}, 50));
        EXPECT_TRUE(transport->held.empty());
        // The next upload sends the same batch under the same key.
        Playfab().UploadCoins({}, {});
        ASSERT_EQ(transport->held.size(), 1u);
        // The outcome of the first attempt is unknown to the client, so the old key lets the
        // backend recognise a repeat and not credit the coins twice.
        EXPECT_EQ(transport->held[0].exchange.requestId, key);
        Answer(BalanceData(60, 10));
        EXPECT_EQ(Wallet().CoinPerGame(), 0);
        Answer(InventoryData({}, 60)); // a repeated batch's balance is read afresh
        EXPECT_EQ(Wallet().ShownCoins(), 60);
    }
}

// After an unknown outcome the same subtraction must go out under the same key, or the 50 could be
// taken twice. Once the outcome is known, a further subtraction is a new one and needs a new key,
// or it could be answered with the old result.
TEST_F(Economy, ASubtractionKeepsItsKeyUntilItsOutcomeIsKnown)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedTransport&)> reply;
        // A refusal counts as known, since the backend has decided; a success that cannot be
        // decoded does not, since it tells nothing reliable about the balance.
        bool outcomeKnown;
    };
    const Case cases[] = {
        { "no reply", [](ScriptedTransport& t) { t.FailTransport(0); }, false },
        { "HTTP 503", [](ScriptedTransport& t) { t.Reply(0, 503, "<html>busy</html>"); }, false },
        { "a success that does not decode", [](ScriptedTransport& t) { t.ReplyData(0, { { "Balance", "x" } }); },
            false },
        { "InsufficientFunds", [](ScriptedTransport& t) { t.ReplyError(0, 1059, "InsufficientFunds"); }, true },
        { "a success", [](ScriptedTransport& t) { t.ReplyData(0, BalanceData(450, -50)); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Playfab().UpdateGold(-50, nullptr, nullptr);
        ASSERT_EQ(transport->held.size(), 1u);
        const std::string key = transport->held[0].exchange.requestId;
        c.reply(*transport);
        backend->DeliverReplies();
        // Empties the messages the failed calls may have raised, so they do not pile up from case
        // to case.
        Toasts::TakePending();
        Playfab().UpdateGold(-50, nullptr, nullptr);
        ASSERT_EQ(transport->held.size(), 1u);
        // Compares two truth values: the keys must match exactly when the outcome is unknown.
        EXPECT_EQ(transport->held[0].exchange.requestId == key, !c.outcomeKnown);
        transport->held.clear();
    }
}

// The result tells the caller whether there is a request worth waiting for. It is false when
// signed out, without pending coins, or while another call is running, and true only when an
// upload went out.
TEST_F(Economy, UploadBeforeQuitWaitsOnlyWhenItSentSomething)
{
    // Sets the directory for this test only; the destructor also runs when an ASSERT leaves the
    // test early.
    struct DeviceIdHere {
        explicit DeviceIdHere(const std::string& dir) { DeviceId::SetDirectory(dir); }
        ~DeviceIdHere() { DeviceId::SetDirectory(""); }
    } deviceId(dataDir.string());
    EXPECT_FALSE(Playfab().UploadBeforeQuit()) << "signed out";
    Playfab().Login();
    ASSERT_EQ(HeldCall(), "LoginWithCustomID");
    Answer({ { "PlayFabId", "P1" }, { "SessionTicket", "ticket-P1" }, { "NewlyCreated", true } });
    ASSERT_TRUE(Playfab().IsLogin());
    Toasts::TakePending();
    transport->held.clear();

    EXPECT_FALSE(Playfab().UploadBeforeQuit()) << "nothing to send";
    EXPECT_TRUE(transport->held.empty());
    Wallet().AddCoins(4);
    Playfab().UpdateGold(-1, nullptr, nullptr); // the client is busy
    // Removes the request without answering it, so the client goes on waiting for a reply and
    // stays busy.
    transport->held.clear();
    EXPECT_FALSE(Playfab().UploadBeforeQuit()) << "busy";
    // Starts again with a client that is not busy, which then has to log in anew.
    Fresh();
    Playfab().Login();
    Answer({ { "PlayFabId", "P1" }, { "SessionTicket", "ticket-P1" }, { "NewlyCreated", true } });
    transport->held.clear();
    EXPECT_TRUE(Playfab().UploadBeforeQuit());
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(HeldCall(), "AddUserVirtualCurrency");
}

} // namespace tk::test
