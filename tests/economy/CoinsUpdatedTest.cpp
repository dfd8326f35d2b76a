// The screens hear of every change of the shown balance exactly once, with
// the balance to show, whichever way the change comes.
#include <gmock/gmock.h>

#include <functional>

#include "economy/CoinManager.h"
#include "economy/PendingCoins.h"
#include "online/PlayfabManager.h"
#include "platform/prefs/Preferences.h"
#include "support/EconomyFixture.h"

namespace tk::test {

using game::CoinManager;
using nlohmann::json;
using ::testing::ElementsAreArray;

// Keeps every announced balance in order, so a missing, repeated or wrong announcement shows up as
// a different list. The handler captures this, so TearDown drops the subscription before the
// fixture goes away.
class CoinsUpdated : public Economy {
protected:
    void SetUp() override
    {
        Economy::SetUp();
        token = CoinManager::CoinsUpdated.Subscribe([this](int coins) { shown.push_back(coins); });
    }
    void TearDown() override
    {
        CoinManager::CoinsUpdated.Unsubscribe(token);
        Economy::TearDown();
    }

    std::vector<int> shown;
    EventToken token;
};

TEST_F(CoinsUpdated, IsRaisedOncePerChangeOfTheBalance)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int> announced;
    };
    // Each case begins with 500 confirmed coins and 3 unconfirmed, and the shown balance is their
    // sum, 503. A pickup makes it 504. An inventory reply of 700 replaces only the confirmed part,
    // giving 703, and the cat's price of 100 leaves 403.
    const Case cases[] = {
        { "a pickup", [this] { Wallet().AddCoins(1); }, { 504 } },
        { "the end of a run's upload, confirmed",
            [this] {
                Playfab().UploadCoins({}, {});
                Answer(BalanceData(503, 3));
            },
            { 503 } },
        { "the upload with a handler of its own",
            [this] {
                Playfab().UpdateGold(0, [] { }, [] { });
                Answer(BalanceData(503, 3));
            },
            { 503 } },
        { "an inventory reply", [this] { LoadInventory({}, 700); }, { 703 } },
        { "a purchase",
            [this] {
                Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
                Answer({ { "Items", json::array({ ItemInstanceData("Cat") }) } });
            },
            { 403 } },
        { "a subtraction",
            [this] {
                // A subtraction does not carry the waiting coins along: the reply's 450 becomes
                // the confirmed part and the 3 still count on top, giving 453.
                Playfab().UpdateGold(-50, nullptr, nullptr);
                Answer(BalanceData(450, -50));
            },
            { 453 } },
        // The reward shows at once; its confirmation is a change of its own.
        { "a daily reward",
            [this] {
                // The 25 join the 3 already waiting, so the reply confirms 28 and the balance is
                // 500 + 28. The total stays 528 on confirmation, yet it is announced again.
                Playfab().UpdateGold(25, nullptr, nullptr);
                Answer(BalanceData(528, 28));
            },
            { 528, 528 } },
        { "a failed upload", [this] {
             Playfab().UploadCoins({}, {});
             AnswerError(1000, "InvalidParams");
         }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new wallet without the coins an earlier case left unconfirmed.
        Preferences::Wallet().DeleteKey(game::PendingCoins::PREFERENCES_KEY);
        Fresh();
        Ready({}, 500);
        Wallet().AddCoins(3); // a run's coins, not yet on the backend
        // Loading the inventory and adding the 3 coins announce balances too; they are dropped so
        // that the list holds the case's own.
        shown.clear();
        c.change();
        EXPECT_THAT(shown, ElementsAreArray(c.announced));
        EXPECT_TRUE(transport->held.empty());
    }
}

TEST_F(CoinsUpdated, EachBatchOfALargeUploadIsOneChange)
{
    Ready({}, 0);
    Wallet().AddCoins(game::PendingCoins::MAX_BATCH + 5);
    shown.clear();
    Playfab().UploadCoins({}, {});
    // The first reply leaves 5 coins unconfirmed, so MAX_BATCH + 5 is shown; the second confirms
    // those 5 and the sum stays the same. Both are announced.
    Answer(BalanceData(game::PendingCoins::MAX_BATCH, game::PendingCoins::MAX_BATCH));
    Answer(BalanceData(game::PendingCoins::MAX_BATCH + 5, 5));
    EXPECT_THAT(shown, ElementsAreArray({ game::PendingCoins::MAX_BATCH + 5, game::PendingCoins::MAX_BATCH + 5 }));
}

} // namespace tk::test
