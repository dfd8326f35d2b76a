/*
 * Plays the backend by hand to check how the client handles inventory, purchases and coin updates.
 * A call on Playfab leaves its request in transport->held, where a test can inspect it; a scripted
 * reply is then delivered, and the wallet, the item list, the toasts and the caller's handlers are
 * compared with what that reply allows. Toasts pile up until TakePending, so tests drain them
 * before checking a new message. Requests that mark the client as loading must be answered before
 * the next one can go out.
 */
#include <gmock/gmock.h>

#include <climits>

#include "platform/l10n/Localization.h"
#include "online/PlayfabManager.h"
#include "platform/os/Toasts.h"
#include "economy/CoinManager.h"
#include "support/EconomyFixture.h"
#include "support/HeldApart.h"

namespace tk::test {

using game::PlayfabManager;
using nlohmann::json;
using ::testing::ElementsAre;

// Owning an item twice is kept as two entries, not merged, and the whole reply raises
// InventoryUpdated once rather than once per item.
TEST_F(Economy, InventoryKeepsEveryInstanceInOrderAndSetsTheWallet)
{
    int raised = 0;
    auto token = PlayfabManager::InventoryUpdated.Subscribe([&] { ++raised; });
    EXPECT_FALSE(Playfab().NoAd());
    LoadInventory({ "Cat", "remove_ads", "Cat" }, 250);
    PlayfabManager::InventoryUpdated.Unsubscribe(token);
    EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Cat", "remove_ads", "Cat"));
    EXPECT_EQ(Wallet().Coins(), 250);
    EXPECT_TRUE(Playfab().NoAd());
    EXPECT_EQ(raised, 1);
}

TEST_F(Economy, AnInventoryReplyWithoutTheFieldsTheGameNeverReadsIsTaken)
{
    for (const char* field : { "ItemInstanceId", "PurchaseDate", "UnitCurrency", "UnitPrice" }) {
        SCOPED_TRACE(field);
        Fresh();
        json data = InventoryData({ "Cat", "Dog" }, 70);
        for (json& item : data["Inventory"])
            item.erase(field);
        // An empty inventory and a zero balance come first, so Cat, Dog and the 70 coins can come
        // only from the reply that lacks the field.
        LoadInventory({}, 0);
        Playfab().GetUserInventory();
        Answer(data);
        EXPECT_TRUE(Toasts::TakePending().empty());
        ASSERT_TRUE(Playfab().UserInventory());
        EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Cat", "Dog"));
        EXPECT_EQ(Wallet().Coins(), 70);
    }
}

TEST_F(Economy, AnInventoryReplyThatBreaksTheProtocolChangesNothing)
{
    // The starting item and balance differ from those in the bad replies, so even a half-applied
    // reply would show: Cat in the list, or 10 in the wallet.
    LoadInventory({ "Dog" }, 40);
    json noBalance = InventoryData({ "Cat" }, 10);
    // Replaces the whole currency map, so the reply is well formed but has no GD entry.
    noBalance["VirtualCurrency"] = { { "XX", 10 } };
    json item = InventoryData({ "Cat" }, 10);
    item["Inventory"][0]["ItemId"] = 7;
    // The two range cases lie one step outside int32, whose limits are -2147483648 and 2147483647.
    // A balance sent as the text "10" is refused as well, not converted.
    const std::vector<std::pair<const char*, json>> cases = {
        { "no GD balance", noBalance },
        { "balance above int32", InventoryData({ "Cat" }, json(2147483648LL)) },
        { "balance below int32", InventoryData({ "Cat" }, json(-2147483649LL)) },
        { "balance not a number", InventoryData({ "Cat" }, "10") },
        { "an item id that is no text", item },
        { "no inventory", json { { "VirtualCurrency", { { "GD", 10 } } } } },
    };
    for (const auto& [what, data] : cases) {
        Playfab().GetUserInventory();
        Answer(data);
        EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::INVENTORY_ERROR_MESSAGE))) << what;
        EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Dog")) << what;
        EXPECT_EQ(Wallet().Coins(), 40) << what;
    }
    Playfab().GetUserInventory();
    AnswerError(1074, "NotAuthenticated");
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::INVENTORY_ERROR_MESSAGE)));
}

TEST_F(Economy, PurchaseRefusalsSendNothingButTheInventoryRequest)
{
    // One refusal: the state the client is put in, then what the player, the caller and the
    // backend get to see of it.
    struct Case {
        const char* what;
        std::vector<std::string> owned; // empty with `noInventory`
        bool noInventory;
        bool busy;
        bool storeLoaded;
        std::string item;
        const char* message; // nullptr: silent
        bool errorCalled;
        const char* requested; // the one call sent, if any
    };
    // Being busy is the one silent refusal: no toast and no error handler. The others do both.
    // Without an inventory the client cannot tell whether the item is owned, so it asks for one,
    // but the purchase itself still fails and has to be tried again.
    const Case cases[] = {
        { "busy", {}, false, true, true, "Cat", nullptr, false, nullptr },
        { "no inventory yet", {}, true, false, true, "Cat", PlayfabManager::INVENTORY_NOT_LOADED_MESSAGE, true,
            "GetUserInventory" },
        { "owned", { "Dog", "Cat" }, false, false, true, "Cat", PlayfabManager::ALREADY_OWNED_MESSAGE, true, nullptr },
        { "not in the store", {}, false, false, true, "Unicorn", PlayfabManager::NOT_IN_STORE_MESSAGE, true, nullptr },
        { "ids compare exactly", {}, false, false, true, "cat", PlayfabManager::NOT_IN_STORE_MESSAGE, true, nullptr },
        { "no store yet", {}, false, false, false, "Cat", PlayfabManager::NOT_IN_STORE_MESSAGE, true, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        if (!c.noInventory)
            LoadInventory(c.owned, 500);
        if (c.storeLoaded)
            LoadStore();
        Toasts::TakePending();
        // Takes the page's request out of transport->held while leaving it unanswered, so the
        // client stays busy and the count below covers only what the purchase sent.
        std::optional<HeldApart> page;
        if (c.busy) { // a leaderboard page is loading
            Playfab().MoreScores(0, nullptr);
            page.emplace(*transport, *backend);
        }
        int errors = 0;
        Playfab().PurchaseItem("Item", c.item, [] { ADD_FAILURE() << "succeeded"; }, [&] { ++errors; });
        if (c.message)
            EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(c.message)));
        else
            EXPECT_TRUE(Toasts::TakePending().empty());
        EXPECT_EQ(errors, c.errorCalled ? 1 : 0);
        ASSERT_EQ(transport->held.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            EXPECT_EQ(HeldCall(), c.requested);
        }
        // The inventory request sent by a refused purchase does not mark the client as loading;
        // only the leaderboard page does.
        EXPECT_EQ(Playfab().IsLoading(), c.busy);
        EXPECT_EQ(Wallet().Coins(), c.noInventory ? 0 : 500);
        transport->held.clear();
        if (page)
            page->Answer(EmptyPageData());
    }
}

TEST_F(Economy, APurchaseAfterTheInventoryArrivesGoesThrough)
{
    LoadStore();
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    ASSERT_EQ(HeldCall(), "GetUserInventory");
    Answer(InventoryData({}, 500));
    // The refused first try left its toast behind; the second try is the one that matters here.
    Toasts::TakePending();
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(HeldCall(), "PurchaseItem");
}

TEST_F(Economy, ASuccessfulPurchaseTakesThePriceLocallyAndAddsTheItem)
{
    Ready({ "Dog" }, 500);
    int raised = 0;
    auto token = PlayfabManager::InventoryUpdated.Subscribe([&] { ++raised; });
    int succeeded = 0;
    Playfab().PurchaseItem("Item", "Penguin", [&] { ++succeeded; }, nullptr);
    ASSERT_EQ(transport->held.size(), 1u);
    // The caller passes no price: the 300 comes from the loaded store and goes with the request.
    EXPECT_EQ(transport->held[0].request(),
        (json { { "StoreId", "Item" }, { "ItemId", "Penguin" }, { "VirtualCurrency", "GD" }, { "Price", 300 } }));
    EXPECT_TRUE(Playfab().IsLoading());
    // A second tap while the first is under way does nothing at all.
    Playfab().PurchaseItem("Item", "Penguin", [&] { ++succeeded; }, nullptr);
    EXPECT_EQ(transport->held.size(), 1u);

    Answer({ { "Items", json::array({ ItemInstanceData("Penguin") }) } });
    PlayfabManager::InventoryUpdated.Unsubscribe(token);
    EXPECT_EQ(succeeded, 1);
    // The reply lists the granted items but no balance, so the wallet works out 500 - 300 itself.
    EXPECT_EQ(Wallet().Coins(), 200);
    EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Dog", "Penguin"));
    EXPECT_FALSE(Playfab().IsLoading());
    // InventoryUpdated is not raised for a purchase; the caller learns of it through its success
    // handler.
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(transport->held.empty()); // no balance read
}

// NoAd follows from the owned items, so a purchase reply is enough to switch it on without reading
// the inventory again.
TEST_F(Economy, BuyingTheAdvertisementFreeItemSwitchesNoAdOn)
{
    Ready({}, 5000);
    EXPECT_FALSE(Playfab().NoAd());
    Playfab().PurchaseItem("Item", "remove_ads", nullptr, nullptr);
    Answer({ { "Items", json::array({ ItemInstanceData("remove_ads") }) } });
    EXPECT_TRUE(Playfab().NoAd());
}

TEST_F(Economy, BackendPurchaseErrorsShowTheirMessageAndChangeNothing)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedTransport&)> reply;
        const char* message;
    };
    // Both helpers capture by value, because the returned functions run after the helpers'
    // parameters are gone.
    auto error = [](int code, const char* name) { return [=](ScriptedTransport& t) { t.ReplyError(0, code, name); }; };
    auto status = [](long http) { return [=](ScriptedTransport& t) { t.Reply(0, http, "<html>gateway</html>"); }; };
    const char* unknown = "알 수 없는 오류가 발생했습니다. 개발자에게 문의해주세요.";
    const char* bad = "접속이 불량합니다.";
    // Service errors, a lost reply and gateway statuses share the connection message, as does an
    // HTTP 500 whose body is not JSON. Codes without a message of their own get the unknown-error
    // text.
    const Case cases[] = {
        { "ItemNotFound", error(1047, "ItemNotFound"), "존재하지 않는 아이템입니다." },
        { "WrongVirtualCurrency", error(1052, "WrongVirtualCurrency"), "올바르지 않은 통화입니다. 개발자에게 문의해주세요." },
        { "WrongPrice", error(1053, "WrongPrice"), "가격이 올바르지 않습니다. 개발자에게 문의해주세요." },
        { "InsufficientFunds", error(1059, "InsufficientFunds"), "잔액이 부족합니다." },
        { "ServiceUnavailable", error(1123, "ServiceUnavailable"), bad },
        { "DownstreamServiceUnavailable", error(1127, "DownstreamServiceUnavailable"), bad },
        { "no reply", [](ScriptedTransport& t) { t.FailTransport(0); }, bad },
        { "HTTP 502", status(502), bad },
        { "HTTP 503", status(503), bad },
        { "HTTP 504", status(504), bad },
        { "HTTP 500 without JSON", status(500), bad },
        { "NotAuthenticated", error(1074, "NotAuthenticated"), unknown },
        { "InvalidParams", error(1000, "InvalidParams"), unknown },
        { "a success that grants nothing", [](ScriptedTransport& t) {
             t.ReplyData(0, { { "Items", json::array() } }); }, unknown },
    };
    // 200 coins do not cover the penguin's 300, yet the request is sent every time: the client
    // leaves the check of funds to the backend.
    Ready({ "Dog" }, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int errors = 0;
        Playfab().PurchaseItem("Item", "Penguin", [] { ADD_FAILURE() << "succeeded"; }, [&] { ++errors; });
        ASSERT_EQ(transport->held.size(), 1u);
        c.reply(*transport);
        backend->DeliverReplies();
        auto toasts = Toasts::TakePending();
        ASSERT_FALSE(toasts.empty());
        EXPECT_EQ(toasts.front(), c.message);
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(Playfab().IsLoading());
        EXPECT_THAT(*Playfab().UserInventory(), ElementsAre("Dog"));
        EXPECT_EQ(Wallet().Coins(), 200);
        // A success reply that breaks the protocol asks for the inventory
        // again: the backend may have charged.
        if (!transport->held.empty()) {
            EXPECT_EQ(HeldCall(), "GetUserInventory");
            Answer(InventoryData({ "Dog" }, 200));
        }
    }
}

TEST_F(Economy, APurchaseTriedAgainAfterALostReplyCarriesTheSameKey)
{
    Ready({}, 500);
    // Returns the key of the request it sent. A failed EXPECT does not stop the lambda, so the
    // empty check keeps held[0] from being read out of range.
    auto buy = [&](const std::string& item) {
        Playfab().PurchaseItem("Item", item, nullptr, nullptr);
        EXPECT_EQ(transport->held.size(), 1u);
        return transport->held.empty() ? std::string() : transport->held[0].exchange.requestId;
    };
    std::string first = buy("Cat");
    EXPECT_FALSE(first.empty());
    transport->FailTransport(0);
    backend->DeliverReplies();
    // After a lost reply the backend may already have sold the cat, so the repeat must be
    // recognisable as the same purchase by its key.
    EXPECT_EQ(buy("Cat"), first);
    // A definite refusal settles it: the next try is a new request.
    AnswerError(1059, "InsufficientFunds");
    std::string second = buy("Cat");
    EXPECT_NE(second, first);
    // Another item is another request.
    transport->FailTransport(0);
    backend->DeliverReplies();
    EXPECT_NE(buy("Dog"), second);
}

TEST_F(Economy, UpdateGoldAddsOrSubtractsByTheSign)
{
    struct Case {
        int amount;
        const char* call;
        int sent;
    };
    // The sign picks the call and the amount goes out without it: -50 becomes a subtraction of 50.
    // Zero counts as an addition and is still sent.
    for (Case c : { Case { 0, "AddUserVirtualCurrency", 0 }, Case { 25, "AddUserVirtualCurrency", 25 },
             Case { -50, "SubtractUserVirtualCurrency", 50 } }) {
        SCOPED_TRACE(c.amount);
        int succeeded = 0;
        Playfab().UpdateGold(c.amount, [&] { ++succeeded; }, nullptr);
        ASSERT_EQ(transport->held.size(), 1u);
        EXPECT_EQ(HeldCall(), c.call);
        EXPECT_EQ(transport->held[0].request(), (json { { "VirtualCurrency", "GD" }, { "Amount", c.sent } }));
        EXPECT_FALSE(transport->held[0].exchange.requestId.empty());
        // The wallet takes the reply's balance as it stands, giving 1000, 1025 and 950 in turn,
        // whatever the case before left in it.
        Answer(BalanceData(1000 + c.amount, c.amount));
        EXPECT_EQ(succeeded, 1);
        EXPECT_EQ(Wallet().Coins(), 1000 + c.amount);
        EXPECT_EQ(Wallet().CoinPerGame(), 0);
        EXPECT_FALSE(Playfab().IsLoading());
    }
}

TEST_F(Economy, ASubtractionFindingTheClientBusyIsDropped)
{
    // A leaderboard page is loading: nothing is sent and nothing called back.
    Playfab().MoreScores(0, nullptr);
    HeldApart page(*transport, *backend);
    Playfab().UpdateGold(-50, [] { ADD_FAILURE(); }, [] { ADD_FAILURE(); });
    Frames(3);
    EXPECT_TRUE(transport->held.empty());
    page.Answer(EmptyPageData());
    // Freeing the client does not bring the subtraction back, unlike an added reward, which is
    // kept and sent later.
    Frames(2);
    EXPECT_TRUE(transport->held.empty());

    int failed = 0;
    // INT_MIN has no positive counterpart in an int, so the amount to subtract cannot be formed;
    // the call fails at once without sending or staying busy.
    Playfab().UpdateGold(INT_MIN, nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_FALSE(Playfab().IsLoading());
}

TEST_F(Economy, ACoinUpdateReplyThatBreaksTheProtocolIsAFailure)
{
    json noBalance = BalanceData(10, 10);
    noBalance.erase("Balance");
    json tooLarge = BalanceData(10, 10);
    // One above the largest int32: the balance is refused rather than clamped or wrapped, and the
    // wallet stays at 0.
    tooLarge["Balance"] = 2147483648LL;
    for (const json& data : { noBalance, tooLarge }) {
        int failed = 0;
        Playfab().UpdateGold(-5, [] { ADD_FAILURE(); }, [&] { ++failed; });
        Answer(data);
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(Playfab().IsLoading());
        EXPECT_EQ(Wallet().Coins(), 0);
    }
}

} // namespace tk::test
