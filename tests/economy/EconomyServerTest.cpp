// The wallet, the store and the inventory against the embedded server, from
// a fresh data directory through a restart of the game.
#include <gmock/gmock.h>

#include "app/BackendLaunch.h"
#include "flow/Character.h"
#include "menus/ConfirmWindow.h"
#include "platform/backend/BackendCall.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Text.h"
#include "support/EconomyFixture.h"
#include "support/ServerRelay.h"

namespace tk::test {

using game::Character;
using game::PlayfabManager;

class EconomyOnServer : public Economy {
protected:
    static constexpr const char* DEVICE_ID = "00112233445566778899aabbccddeeff";

    void SetUp() override
    {
        Economy::SetUp();
        std::vector<std::string> errors;
        launch = app::LaunchBackend("", TK_SOURCE_ASSETS_DIR, dataDir.string(), errors);
        ASSERT_TRUE(launch && launch->embedded) << (errors.empty() ? "" : errors.front());
        relay = std::make_unique<ServerRelay>(*transport, launch->baseUrl, "TUMBLEKIN");
        Localization::Set("ko", { { "confirmTemplate", "{0}을(를) 구매할까요?" }, { "Cat", "고양이" },
            { game::PlayfabManager::ALREADY_OWNED_MESSAGE, "이미 보유한 아이템입니다." } });
    }
    void TearDown() override
    {
        relay.reset();
        launch.reset();
        Localization::Set("ko", {});
        Economy::TearDown();
    }
    // The device login and the data loading that follows it.
    void SignIn()
    {
        bool signedIn = false;
        BackendCall(Playfab(), wire::LoginWithCustomIdRequest { "", DEVICE_ID, true })
            .OnSuccess([&](const wire::LoginResult&) { signedIn = true; })
            .Send();
        relay->ForwardAll(*backend);
        ASSERT_TRUE(signedIn);
        Playfab().GetUserInventory();
        Playfab().LoadStore();
        relay->ForwardAll(*backend);
        ASSERT_TRUE(Playfab().UserInventory());
        ASSERT_TRUE(Playfab().Store());
    }
    // The game starts again on the same data directory and signs in.
    void Restart()
    {
        Preferences::Flush();
        DestroyImmediate(*managers);
        managers = nullptr;
        Preferences::Close();
        Preferences::Open(dataDir.string());
        backend->ClearSession();
        Fresh();
        SignIn();
    }
    Character& Cat()
    {
        SceneObject& o = engine->CreateObject("Cat");
        return AddInBatch<Character>(o, [](Character& c) {
            c.characterSequenceNumber = 1;
            c.characterName = "Cat";
        });
    }

    std::optional<app::BackendLaunch> launch;
    std::unique_ptr<ServerRelay> relay;
};

TEST_F(EconomyOnServer, ARunsCoinsBuyACatThatStaysBoughtAfterARestart)
{
    SignIn();
    EXPECT_EQ(Wallet().ShownCoins(), 0);
    // A run whose runner picks up 150 coins and dies: the game-over step
    // uploads them (and reports the score).
    LoadRun();
    Frames(1);
    StartRun();
    for (int i = 0; i < 150; ++i)
        Wallet().AddCoins(1);
    Game().GameOver();
    relay->ForwardAll(*backend);
    EXPECT_EQ(Wallet().Coins(), 150);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);

    Character& cat = Cat();
    EXPECT_FALSE(cat.IsUnlocked());
    SceneObject& windowObject = engine->CreateObject("Confirm Window");
    SceneObject& message = engine->CreateObject("Message", &windowObject.transform());
    auto& window = AddInBatch<game::ConfirmWindow>(windowObject,
        [&](game::ConfirmWindow& w) { w.Message = &AddInBatch<Text>(message, [](Text&) { }); });
    window.Show("Cat");
    window.BuyItem();
    relay->ForwardAll(*backend);
    EXPECT_TRUE(cat.IsUnlocked());
    EXPECT_EQ(Wallet().Coins(), 50);
    EXPECT_FALSE(windowObject.activeSelf());
    EXPECT_FALSE(Playfab().IsLoading());

    Restart();
    EXPECT_EQ(Wallet().Coins(), 50);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    EXPECT_TRUE(Cat().IsUnlocked());
    // Owned now: the backend is not asked to sell it twice.
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    EXPECT_TRUE(transport->held.empty());
}

TEST_F(EconomyOnServer, AnUploadWhoseReplyWasLostIsRetriedWithoutCreditingTwice)
{
    SignIn();
    for (int i = 0; i < 7; ++i)
        Wallet().AddCoins(1);
    Playfab().UploadCoins({}, {});
    relay->Forward(/*loseReply=*/true); // the server credits the 7; the game hears nothing
    backend->DeliverReplies();
    EXPECT_EQ(Wallet().CoinPerGame(), 7);

    // The game is closed before the next run and started again: after the
    // inventory the sealed seven go again under their key, and the server
    // answers with its first reply.
    Restart();
    EXPECT_EQ(Wallet().Coins(), 7);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);
    Wallet().AddCoins(1);
    Playfab().UploadCoins({}, {});
    relay->ForwardAll(*backend);
    EXPECT_EQ(Wallet().Coins(), 8);
    EXPECT_EQ(Wallet().CoinPerGame(), 0);

    Playfab().GetUserInventory();
    relay->ForwardAll(*backend);
    EXPECT_EQ(Wallet().Coins(), 8);
}

TEST_F(EconomyOnServer, AnInventoryReplyThatComesAfterAPurchaseDoesNotSellTheItemTwice)
{
    SignIn();
    Wallet().AddCoins(150);
    Playfab().UploadCoins({}, {});
    relay->ForwardAll(*backend);
    ASSERT_EQ(Wallet().Coins(), 150);

    // The server answers an inventory read before the purchase; the reply
    // reaches the game only after the purchase's.
    Playfab().GetUserInventory();
    auto lateInventory = relay->ForwardHoldingReply();
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    relay->ForwardAll(*backend);
    lateInventory();
    backend->DeliverReplies();
    relay->ForwardAll(*backend);
    EXPECT_THAT(*Playfab().UserInventory(), ::testing::ElementsAre("Cat"));
    EXPECT_EQ(Wallet().Coins(), 50);
    Toasts::TakePending();
    Playfab().PurchaseItem("Item", "Cat", nullptr, nullptr);
    EXPECT_TRUE(transport->held.empty());
    EXPECT_THAT(Toasts::TakePending(), ::testing::ElementsAre(Localization::Get(PlayfabManager::ALREADY_OWNED_MESSAGE)));
}

} // namespace tk::test
