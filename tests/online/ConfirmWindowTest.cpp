/*
 * Checks the purchase window from its question to the backend's answer. Show fills the two labels
 * from the localized template and the store's price, and opens the window. BuyItem asks for the
 * purchase, and only a successful reply raises Purchased and closes the window. Ready sets up the
 * owned items and the coins, while Answer and AnswerError play the backend's part.
 */
#include <gmock/gmock.h>

#include "online/ConfirmWindow.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Text.h"
#include "support/EconomyFixture.h"

namespace tk::test {

using game::ConfirmWindow;
using nlohmann::json;
using ::testing::ElementsAre;

class Confirmation : public Economy {
protected:
    void SetUp() override
    {
        Economy::SetUp();
        Localization::Set("ko", { { "confirmTemplate", "{0}을(를) 구매할까요?" }, { "Cat", "고양이" }, { "Dog", "강아지" } });
        SceneObject& root = engine->CreateObject("Confirm Window");
        SceneObject& message = engine->CreateObject("Message", &root.transform());
        SceneObject& price = engine->CreateObject("Price", &root.transform());
        // Batched so that the window has both labels before its own start-up code can run.
        engine->BeginBatch();
        Text& messageText = message.AddComponent<Text>();
        Text& priceText = price.AddComponent<Text>();
        window = &root.AddComponent<ConfirmWindow>();
        window->Message = &messageText;
        window->priceLabel = &priceText;
        engine->EndBatch();
        // Starts closed, so that Open() being true later proves that Show opened it.
        root.SetActive(false);
        token = ConfirmWindow::Purchased.Subscribe([this] { ++purchased; });
    }
    void TearDown() override
    {
        // Purchased is static and outlives this fixture, while the handler captures this. Left
        // subscribed, it would write to a destroyed object.
        ConfirmWindow::Purchased.Unsubscribe(token);
        Localization::Set("ko", {});
        Economy::TearDown();
    }
    bool Open() const { return window->sceneObject().activeSelf(); }

    ConfirmWindow* window = nullptr;
    int purchased = 0;
    EventToken token;
};

TEST_F(Confirmation, ShowAsksWithTheItemsNameAndPriceAndKeepsTheFirstFormat)
{
    Ready();
    window->Show("Cat");
    EXPECT_TRUE(Open());
    EXPECT_EQ(window->Message->text, "고양이을(를) 구매할까요?");
    EXPECT_EQ(window->priceLabel->text, "100");
    // The format is read once; the name anew at every Show.
    Localization::Set("ko", { { "confirmTemplate", "{0}?" }, { "Dog", "멍멍이" } });
    // Had the new template been read, the message would be "멍멍이?".
    window->Show("Dog");
    EXPECT_EQ(window->Message->text, "멍멍이을(를) 구매할까요?");
    EXPECT_EQ(window->priceLabel->text, "200");
    EXPECT_EQ(window->ItemId(), "Dog");
}

TEST_F(Confirmation, ABrokenFormatStillNamesTheItem)
{
    // The brace is never closed, so the template cannot be filled in and the name stands alone.
    Localization::Set("ko", { { "confirmTemplate", "{0" }, { "Cat", "고양이" } });
    window->Show("Cat");
    EXPECT_EQ(window->Message->text, "고양이");
    EXPECT_EQ(window->priceLabel->text, ""); // no store yet
}

TEST_F(Confirmation, ABuyThatSucceedsAnnouncesItSaysSoAndCloses)
{
    Ready({}, 500);
    window->Show("Cat");
    window->BuyItem();
    ASSERT_EQ(HeldCall(), "PurchaseItem");
    EXPECT_EQ(transport->held[0].request()["ItemId"], "Cat");
    EXPECT_TRUE(Open());
    Answer({ { "Items", json::array({ ItemInstanceData("Cat") }) } });
    EXPECT_EQ(purchased, 1);
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("고양이 구매에 성공했습니다"));
    EXPECT_FALSE(Open());
    // 500 coins less the Cat's price of 100.
    EXPECT_EQ(Wallet().Coins(), 400);
}

TEST_F(Confirmation, ARefusalOrAnErrorLeavesTheWindowOpen)
{
    Ready({ "Cat" }, 50);
    window->Show("Cat");
    window->BuyItem();
    // This toast comes without any reply being played, so an owned item is refused before the
    // backend is asked. The Dog, at 200 against 50 coins, is refused by the backend's error
    // instead.
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(game::PlayfabManager::ALREADY_OWNED_MESSAGE));
    window->Show("Dog");
    window->BuyItem();
    AnswerError(1059, "InsufficientFunds");
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("잔액이 부족합니다."));
    EXPECT_TRUE(Open());
    EXPECT_EQ(purchased, 0);
}

} // namespace tk::test
