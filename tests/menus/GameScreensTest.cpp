#include <gtest/gtest.h>

#include <memory>

#include "app/AutoplayMenus.h"
#include "menus/CharacterScroller.h"
#include "menus/InterstitialPanel.h"
#include "menus/UIManager.h"
#include "online/MobileAdManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerRouter.h"
#include "platform/l10n/Localization.h"
#include "platform/os/Toasts.h"
#include "platform/ui/Text.h"
#include "support/Hangul.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::GameState;

// The shipped game scene with its generated screens, on a 540 x 960 screen
// that the pointer reaches through the router.
class GameScreens : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        if (language) {
            ASSERT_TRUE(Localization::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/l10n", language).empty());
        }
        router = std::make_unique<PointerRouter>();
        router->SetScreenSize(540, 960);
        engine->AddSystem(*router);
        assets = std::make_unique<scene::TemplateLibrary>(TK_SOURCE_ASSETS_DIR);
        std::vector<std::string> errors;
        const scene::SceneDesc* desc = assets->LoadScene("game", errors);
        ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
        scene::TemplateLibrary::BuildScene(*desc);
        Frames(2);
        screens = engine->FindFirstObjectOfType<game::UIManager>();
        ASSERT_TRUE(screens);
    }
    void TearDown() override
    {
        RunFixture::TearDown();
        router.reset();
    }

    // A press and a release where a person would tap the button; false when
    // nothing of it can be reached.
    bool Tap(Button* button)
    {
        std::optional<Vec2> at = button ? app::AutoplayMenus::TapPoint(*button) : std::nullopt;
        if (!at)
            return false;
        scripted->PressPointer(*at);
        Frames(1);
        scripted->ReleasePointer();
        Frames(1);
        return true;
    }
    void BackKey()
    {
        scripted->SetKey(KeyCode::Back, true);
        Frames(1);
        scripted->SetKey(KeyCode::Back, false);
        Frames(1);
    }
    // From a finished run back to the menu, as the result screen's menu
    // button does.
    void ReturnToMenu()
    {
        StartRun();
        Game().GameOver();
        FrameWith([&] { screens->PrepareGame(); });
    }
    // The object named `name` in `root`'s tree, shown or not.
    static SceneObject* Named(SceneObject& root, std::string_view name)
    {
        if (root.name() == name)
            return &root;
        for (Transform* child : root.transform().children())
            if (SceneObject* found = Named(child->sceneObject(), name))
                return found;
        return nullptr;
    }

    const char* language = nullptr; // the shipped table to play in; Korean when null
    std::unique_ptr<PointerRouter> router;
    std::unique_ptr<scene::TemplateLibrary> assets;
    game::UIManager* screens = nullptr;
};

TEST_F(GameScreens, TheHouseAdvertisementClosesWithItsOwnButtonAndComesBackThreeReturnsLater)
{
    auto* ad = engine->FindFirstObjectOfType<game::InterstitialPanel>(true);
    ASSERT_TRUE(ad);
    int shown = 0;
    EventToken token = game::MobileAdManager::InterstitialShown.Subscribe([&] { ++shown; });
    Frames(60); // the first one loads
    for (int i = 0; i < 3; ++i)
        ReturnToMenu();
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(ad->isOpen());
    Button* close = ad->closeButton->GetComponent<Button>();
    EXPECT_FALSE(Tap(close)); // not there for the first two seconds
    Frames(61);
    ASSERT_TRUE(Tap(close));
    EXPECT_FALSE(ad->isOpen());
    // Closing loaded the next one, which the sixth return shows.
    Frames(60);
    for (int i = 0; i < 3; ++i)
        ReturnToMenu();
    EXPECT_EQ(shown, 2);
    game::MobileAdManager::InterstitialShown.Unsubscribe(token);
}

TEST_F(GameScreens, EscapeOpensTheQuitWindowWhoseButtonsCancelAndQuit)
{
    ASSERT_TRUE(screens->exitWindow);
    SceneObject* exit = screens->exitWindow.get();
    BackKey();
    ASSERT_TRUE(exit->activeSelf());
    ASSERT_TRUE(Tap(Named(*exit, "exit_cancel")->GetComponent<Button>()));
    EXPECT_FALSE(exit->activeSelf());
    BackKey();
    ASSERT_TRUE(Tap(Named(*exit, "exit_quit")->GetComponent<Button>()));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(GameScreens, EveryButtonThatCanBeClickedDoesSomething)
{
    std::vector<std::string> idle;
    auto visit = [&](auto& self, SceneObject& object) -> void {
        if (auto* b = object.GetComponent<Button>(); b && b->interactable) {
            bool acts = b->onClick.HasSubscribers();
            for (const UiCall& call : b->onClick.calls)
                acts = acts || (call.target && call.operation);
            if (!acts)
                idle.push_back(object.name());
        }
        for (Transform* child : object.transform().children())
            self(self, child->sceneObject());
    };
    for (auto& object : engine->objects())
        if (object && !object->transform().parent())
            visit(visit, *object);
    EXPECT_TRUE(idle.empty()) << "no click: " << ::testing::PrintToString(idle);
}

// The menu's rows keep apart, whichever shop widgets the carousel shows:
// the price card and the hints beside it clear of play, and the carousel's
// select / unlock / lock button clear of play, of the daily reward button
// beside it and of the button row below.
TEST_F(GameScreens, TheMenusRowsKeepApartWhateverTheCarouselShows)
{
    auto* carousel = game::CharacterScroller::Instance.get();
    ASSERT_TRUE(carousel && carousel->price && carousel->selectButon && carousel->unlockButton && carousel->lockButton);
    SceneObject* play = screens->playBtn.get();
    SceneObject* reward = screens->dailyRewardBtn.get();
    SceneObject* row = screens->menuButtons.get();
    ASSERT_TRUE(play && reward && row);
    std::vector<SceneObject*> priceRow { carousel->price.get(), carousel->tapToUnlockText.get(),
        carousel->notEnoughCoins.get(), carousel->tapToPlayText.get() };
    std::vector<SceneObject*> carouselButtons { &carousel->selectButon->sceneObject(),
        &carousel->unlockButton->sceneObject(), &carousel->lockButton->sceneObject() };
    for (SceneObject* shown : priceRow)
        ASSERT_TRUE(shown);
    for (SceneObject* shown : priceRow)
        shown->SetActive(true);
    for (SceneObject* shown : carouselButtons)
        shown->SetActive(true);
    Frames(1);

    // What the object and everything under it draws, in screen pixels.
    const CanvasLayout& layout = router->layout();
    auto bounds = [&](SceneObject& root) {
        Rect all {};
        bool any = false;
        for (const CanvasLayout::Element& e : layout.elements()) {
            bool under = false;
            for (Transform* t = &e.graphic->transform(); t && !under; t = t->parent())
                under = &t->sceneObject() == &root;
            if (!under)
                continue;
            Rect r = e.at.rect;
            if (!any)
                all = r;
            Vec2 low = glm::min(all.min(), r.min()), high = glm::max(all.max(), r.max());
            all = { low.x, low.y, high.x - low.x, high.y - low.y };
            any = true;
        }
        EXPECT_TRUE(any) << root.name() << " draws nothing";
        return all;
    };
    auto apart = [&](SceneObject& a, SceneObject& b) {
        Rect overlap = bounds(a).Intersect(bounds(b));
        EXPECT_TRUE(overlap.width == 0 || overlap.height == 0)
            << a.name() << " and " << b.name() << " overlap by " << overlap.width << " x " << overlap.height;
    };
    for (SceneObject* piece : priceRow)
        apart(*piece, *play);
    apart(*carousel->price, *carousel->tapToUnlockText);
    apart(*carousel->price, *carousel->notEnoughCoins);
    for (SceneObject* button : carouselButtons) {
        apart(*button, *play);
        apart(*button, *reward);
        apart(*button, *row);
    }
    apart(*reward, *row);
    apart(*reward, *play);
}

class GameScreensInEnglish : public GameScreens {
protected:
    GameScreensInEnglish() { language = "en"; }
};

// Every text of the screens, shown or not, and the toasts of the signed-out
// taps on the reward and leaderboard buttons.
TEST_F(GameScreensInEnglish, SpeakNoKorean)
{
    std::vector<std::string> korean;
    auto visit = [&](auto& self, SceneObject& object) -> void {
        // A text with a phrase takes it when its object first comes alive.
        const Text* t = object.GetComponent<Text>();
        const std::string shown = !t ? "" : t->phrase.empty() ? t->text : Localization::Get(t->phrase);
        if (HasHangul(shown))
            korean.push_back(object.name() + ": " + shown);
        for (Transform* child : object.transform().children())
            self(self, child->sceneObject());
    };
    for (auto& object : engine->objects())
        if (object && !object->transform().parent())
            visit(visit, *object);
    EXPECT_TRUE(korean.empty()) << ::testing::PrintToString(korean);

    Toasts::TakePending();
    for (const char* name : { "Daily Reward", "leaderboard" }) {
        SceneObject* button = Named(screens->sceneObject(), name);
        ASSERT_TRUE(button && Tap(button->GetComponent<Button>())) << name;
    }
    std::vector<std::string> toasts = Toasts::TakePending();
    EXPECT_EQ(toasts.size(), 2u) << ::testing::PrintToString(toasts);
    for (const std::string& toast : toasts)
        EXPECT_FALSE(toast.empty() || HasHangul(toast)) << toast;
}

} // namespace tk::test
