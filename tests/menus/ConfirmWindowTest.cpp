/*
 * Checks the window that asks before a purchase: its question and price, the request it sends and
 * how it reacts to the answer. The fixture wires a closed window by hand and counts the Purchased
 * event. Ready supplies the store and wallet and has to come before Show where a price is
 * expected. BuyItem then leaves a request held in the transport until Answer or AnswerError
 * completes it, and the toasts are taken out for checking. The last test drives the same path
 * through the buttons of the shipped game scene.
 */
#include <gmock/gmock.h>

#include "menus/ConfirmWindow.h"
#include "menus/StoreUIController.h"
#include "platform/l10n/Localization.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EconomyFixture.h"

namespace tk::test {

using game::ConfirmWindow;
using nlohmann::json;
using ::testing::ElementsAre;

// The small Korean text table set here is what the expected messages are made from. Purchased
// belongs to the class and not to one window, so the subscription, which captures this fixture,
// has to be removed in TearDown.
class Confirmation : public Economy {
protected:
    void SetUp() override
    {
        Economy::SetUp();
        Localization::Set("ko", { { "confirmTemplate", "{0}을(를) 구매할까요?" }, { "msg_purchase_done", "{0} 구매에 성공했습니다" },
            { "msg_already_owned", "이미 보유한 아이템입니다." }, { "msg_purchase_no_funds", "잔액이 부족합니다." },
            { "Cat", "고양이" }, { "Dog", "강아지" } });
        SceneObject& root = engine->CreateObject("Confirm Window");
        SceneObject& message = engine->CreateObject("Message", &root.transform());
        SceneObject& price = engine->CreateObject("Price", &root.transform());
        // The window is added and wired inside one batch, so its label fields are filled by the
        // time the batch ends.
        engine->BeginBatch();
        Text& messageText = message.AddComponent<Text>();
        Text& priceText = price.AddComponent<Text>();
        window = &root.AddComponent<ConfirmWindow>();
        window->Message = &messageText;
        window->priceLabel = &priceText;
        window->priceTag = &price;
        engine->EndBatch();
        // Closed to begin with, so an open window later on is the work of Show.
        root.SetActive(false);
        token = ConfirmWindow::Purchased.Subscribe([this] { ++purchased; });
    }
    void TearDown() override
    {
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
    // The particle pair in the format is settled by the end of the name: 고양이 ends in a vowel and
    // takes 를, while 펭귄 in the scene test ends in a consonant and takes 을.
    EXPECT_EQ(window->Message->text, "고양이를 구매할까요?");
    EXPECT_EQ(window->priceLabel->text, "100");
    EXPECT_TRUE(window->priceTag->activeSelf());
    // The format is read once; the name anew at every Show.
    Localization::Set("ko", { { "confirmTemplate", "{0}?" }, { "Dog", "멍멍이" } });
    window->Show("Dog");
    EXPECT_EQ(window->Message->text, "멍멍이를 구매할까요?");
    EXPECT_EQ(window->priceLabel->text, "200");
    EXPECT_EQ(window->ItemId(), "Dog");
}

TEST_F(Confirmation, ABrokenFormatStillNamesTheItem)
{
    // The brace never closes, so the text cannot be formatted and the bare name is shown instead.
    // The table is replaced before the first Show because the format is not read again later.
    Localization::Set("ko", { { "confirmTemplate", "{0" }, { "Cat", "고양이" } });
    window->Show("Cat");
    EXPECT_EQ(window->Message->text, "고양이");
    EXPECT_EQ(window->priceLabel->text, ""); // no store yet
    EXPECT_FALSE(window->priceTag->activeSelf());
}

TEST_F(Confirmation, ABuyThatSucceedsAnnouncesItSaysSoAndCloses)
{
    // Nothing owned and 500 coins; Cat costs 100, which leaves the 400 checked at the end.
    Ready({}, 500);
    window->Show("Cat");
    window->BuyItem();
    ASSERT_EQ(HeldCall(), "PurchaseItem");
    EXPECT_EQ(transport->held[0].request()["ItemId"], "Cat");
    // Sending the request alone neither closes the window nor raises the event; both wait for the
    // answer.
    EXPECT_TRUE(Open());
    Answer({ { "Items", json::array({ ItemInstanceData("Cat") }) } });
    EXPECT_EQ(purchased, 1);
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("고양이 구매에 성공했습니다"));
    EXPECT_FALSE(Open());
    EXPECT_EQ(Wallet().Coins(), 400);
}

TEST_F(Confirmation, ARefusalOrAnErrorLeavesTheWindowOpen)
{
    // Cat is owned and 50 coins are too few for Dog at 200, which gives one failure of each kind.
    // The first message appears without any answer from the service, the second after its error.
    Ready({ "Cat" }, 50);
    window->Show("Cat");
    window->BuyItem();
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(game::PlayfabManager::ALREADY_OWNED_MESSAGE)));
    window->Show("Dog");
    window->BuyItem();
    AnswerError(1059, "InsufficientFunds");
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("잔액이 부족합니다."));
    EXPECT_TRUE(Open());
    EXPECT_EQ(purchased, 0);
}


// The store panel and the window as the game scene has them: each row's buy
// button opens the window for its item, whose buttons buy or close.
TEST_F(Confirmation, TheGeneratedStoreRowsOpenTheWindowForTheirItem)
{
    // Replaces the fixture's short table with the shipped texts. Load returns its errors, so an
    // empty result means success.
    ASSERT_TRUE(Localization::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/l10n", "ko").empty());
    scene::TemplateLibrary shipped(TK_SOURCE_ASSETS_DIR);
    engine->SetSceneBuilder([&](Engine&, const std::string& name) {
        std::vector<std::string> errors;
        const scene::SceneDesc* desc = shipped.LoadScene(name, errors);
        // A failed ASSERT inside the lambda leaves only the lambda. The check on store and shown
        // further down is what stops the test.
        ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
        scene::TemplateLibrary::BuildScene(*desc);
    });
    engine->LoadSceneNow("game");
    Frames(1);
    Ready();
    // The argument true includes inactive objects, which is needed because both panels start
    // closed.
    auto* store = engine->FindFirstObjectOfType<game::StoreUIController>(true);
    auto* shown = engine->FindFirstObjectOfType<ConfirmWindow>(true);
    ASSERT_TRUE(store && shown);
    EXPECT_FALSE(store->sceneObject().activeInHierarchy());
    EXPECT_FALSE(shown->sceneObject().activeInHierarchy());
    store->Show();
    Frames(1);
    // Every row's button, in the store's order.
    std::vector<Button*> buys;
    // Collects the buttons that are direct children of objects whose name begins with "Row ",
    // depth first, so they come in the order of the rows. It is a std::function because it calls
    // itself.
    std::function<void(Transform&)> walk = [&](Transform& t) {
        if (t.sceneObject().name().rfind("Row ", 0) == 0)
            for (Transform* kid : t.children())
                if (auto* button = kid->sceneObject().GetComponent<Button>())
                    buys.push_back(button);
        for (Transform* kid : t.children())
            walk(*kid);
    };
    walk(store->transform());
    ASSERT_EQ(buys.size(), 5u);
    const std::pair<const char*, const char*> expected[] = { { "Cat", "고양이를 구매할까요?" },
        { "Dog", "강아지를 구매할까요?" }, { "Penguin", "펭귄을 구매할까요?" }, { "Lion", "사자를 구매할까요?" },
        { "remove_ads", "광고 제거를 구매할까요?" } };
    for (size_t i = 0; i < buys.size(); ++i) {
        buys[i]->Click();
        EXPECT_TRUE(shown->sceneObject().activeInHierarchy());
        EXPECT_EQ(shown->ItemId(), expected[i].first);
        EXPECT_EQ(shown->Message->text, expected[i].second);
        // Closed after each row, so the next click has to open the window again.
        shown->Hide();
    }
    buys[0]->Click();
    std::vector<Button*> windowButtons;
    std::function<void(Transform&)> collect = [&](Transform& t) {
        if (auto* button = t.sceneObject().GetComponent<Button>())
            windowButtons.push_back(button);
        for (Transform* kid : t.children())
            collect(*kid);
    };
    collect(shown->transform());
    ASSERT_EQ(windowButtons.size(), 2u); // cancel, buy
    windowButtons[1]->Click();
    // One held request also shows that opening and hiding the window for the five rows sent
    // nothing.
    ASSERT_EQ(transport->held.size(), 1u);
    EXPECT_EQ(transport->held[0].request()["ItemId"], "Cat");
    // Cancel closes the window even though the purchase is still unanswered.
    windowButtons[0]->Click();
    EXPECT_FALSE(shown->sceneObject().activeInHierarchy());
}

} // namespace tk::test
