#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flow/CharacterManager.h"
#include "menus/CharacterScroller.h"
#include "menus/DailyRewardController.h"
#include "menus/UIManager.h"
#include "online/MobileAdManager.h"
#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"
#include "platform/os/DeviceId.h"
#include "platform/os/Toasts.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "economy/CoinManager.h"
#include "scoring/ScoreManager.h"
#include "support/EconomyReplies.h"
#include "support/RunFixture.h"
#include "support/ScriptedAds.h"

namespace tk::test {

using game::GameState;
using game::UIManager;

// The run scene with a UIManager over plain objects for its panels.
class Screens : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // The backend's manager signs in with a device id as it is made.
        dataDir = std::filesystem::path(::testing::TempDir())
            / ("screens-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        DeviceId::SetDirectory(dataDir.string());
        Preferences::DeleteAll();
        LoadRun();
        SceneObject& root = engine->CreateObject("screens");
        auto object = [&](const std::string& name) -> SceneObject& {
            SceneObject& o = engine->CreateObject(name, &root.transform());
            objects[name] = &o;
            return o;
        };
        for (const char* name : { "carousel", "title", "newBest", "play", "restart", "menuButtons", "dailyReward",
                 "reward", "requestLogin", "exit" })
            object(name);
        for (const char* holder : { "myBest", "worldBest" })
            engine->CreateObject("Score", &object(holder).transform()).AddComponent<Text>();
        engine->CreateObject("Text", &object("coins").transform()).AddComponent<Text>();
        Text& scoreLabel = object("score").AddComponent<Text>();
        Text& rewardCaption = engine->CreateObject("caption", &objects["dailyReward"]->transform()).AddComponent<Text>();
        rewardAnimator = &AddInBatch<Animator>(*objects["dailyReward"], [](Animator& a) {
            a.controller.states.resize(2);
            a.controller.states[0].name = "Rest";
            a.controller.states[1].name = "Active";
            a.controller.transitions = { { "activate", "*", "Active" }, { "deactivate", "*", "Rest" } };
        });
        daily = &AddInBatch<game::DailyRewardController>(engine->CreateObject("daily"), [](auto&) { });
        for (const char* hidden : { "myBest", "worldBest", "coins", "exit", "requestLogin", "reward" })
            objects[hidden]->SetActive(false);
        screens = &AddInBatch<UIManager>(root, [&](UIManager& ui) {
            ui.characterSelectionUI = objects["carousel"];
            ui.title = objects["title"];
            ui.score = &scoreLabel;
            ui.worldBestHolder = objects["worldBest"];
            ui.myBestHolder = objects["myBest"];
            ui.coinHolder = objects["coins"];
            ui.newBestMessage = objects["newBest"];
            ui.playBtn = objects["play"];
            ui.restartBtn = objects["restart"];
            ui.menuButtons = objects["menuButtons"];
            ui.dailyRewardBtn = objects["dailyReward"];
            ui.dailyRewardBtnText = &rewardCaption;
            ui.rewardUI = objects["reward"];
            ui.requestLoginWindow = objects["requestLogin"];
            ui.exitWindow = objects["exit"];
        });
        Frames(1);
        Toasts::TakePending();
    }

    void TearDown() override
    {
        RunFixture::TearDown();
        DeviceId::SetDirectory("");
        std::filesystem::remove_all(dataDir);
        Preferences::DeleteAll();
        Toasts::TakePending();
    }
    // Answers the device sign-in the backend's manager sent at creation.
    void SignIn()
    {
        ASSERT_FALSE(transport->held.empty());
        ASSERT_EQ(transport->held[0].exchange.call, "LoginWithCustomID");
        transport->ReplyData(0, { { "PlayFabId", "P1" }, { "SessionTicket", "ticket" }, { "NewlyCreated", false } });
        Frames(1);
        ASSERT_TRUE(game::PlayfabManager::Instance->IsLogin());
    }

    // Which of the switched elements show, as a string of their initials in a
    // fixed order: carousel, title, score, newBest, play, restart, menu
    // buttons, daily reward; '-' for hidden.
    static constexpr const char* SWITCHED[] = { "carousel", "title", "score", "newBest", "play", "restart",
        "menuButtons", "dailyReward" };
    std::string Faces()
    {
        std::string out;
        for (const char* name : SWITCHED)
            out += objects[name]->activeSelf() ? name[0] : '-';
        return out;
    }
    void ShowAll(bool shown)
    {
        for (const char* name : SWITCHED)
            objects[name]->SetActive(shown);
    }
    std::string Label(const char* holder, const char* child)
    {
        for (Transform* t : objects[holder]->transform().children())
            if (t->sceneObject().name() == child)
                return t->sceneObject().GetComponent<Text>()->text;
        return "(none)";
    }
    void PressBack()
    {
        scripted->SetKey(KeyCode::Back, true);
        Frames(1);
        scripted->SetKey(KeyCode::Back, false);
        Frames(1);
    }
    // A line carousel of three copies of the test character, built.
    game::CharacterScroller& ThreeCharacterCarousel()
    {
        const Template& character = LoadTemplate("carousel_character");
        game::CharacterManager::Instance->characters.assign(3, &character);
        SceneObject& panel = engine->CreateObject("carousel");
        auto& carousel = AddInBatch<game::CharacterScroller>(panel, [](game::CharacterScroller& c) {
            c.usingDefaultPosition = false;
            c.centerPoint = { 0, -500, 0 };
        });
        Frames(1);
        return carousel;
    }

    ScriptedAdService ads; // before the screens: their ad manager uses it
    std::map<std::string, SceneObject*> objects;
    UIManager* screens = nullptr;
    std::filesystem::path dataDir;
    Animator* rewardAnimator = nullptr;
    game::DailyRewardController* daily = nullptr;
};

// The screen changes as the game drives them (a run starting, the game over,
// the way back to the menu), each from the first menu: a change puts up its
// whole screen whatever an earlier screen or a panel left showing, except
// the new-best banner, which the game over leaves as the run left it.
TEST_F(Screens, EachScreenChangeClearsWhatWasLeftShowingButTheGameOverKeepsTheRunsBanner)
{
    const std::function<void()> leftovers = [&] { ShowAll(true); };
    const std::function<void()> start = [&] { Game().StartGame(); };
    const std::function<void()> best = [&] { game::ScoreManager::HighscoreUpdated.Raise(); };
    const std::function<void()> over = [&] { Game().GameOver(); };
    const std::function<void()> menu = [&] { FrameWith([&] { screens->PrepareGame(); }); };
    const struct {
        const char* journey;
        std::vector<std::function<void()>> steps;
        const char* faces; // carousel, title, score, newBest, play, restart, menuButtons, dailyReward
    } cases[] = {
        { "a run begun with everything showing", { leftovers, start }, "--s-----" },
        { "a game over with no new best", { start, over }, "--s--rmd" },
        { "a game over with everything showing", { start, leftovers, over }, "--sn-rmd" },
        { "the menu after a game over with everything showing", { start, over, leftovers, menu }, "ct--p-md" },
        { "the next run after a new best", { start, best, over, menu, start }, "--s-----" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journey);
        menu();
        ASSERT_EQ(Game().GetGameState(), GameState::Prepare);
        ASSERT_EQ(Faces(), "ct--p-md");
        for (const auto& step : c.steps)
            step();
        EXPECT_EQ(Faces(), c.faces);
    }
}

TEST_F(Screens, TheStateChangesBringUpTheirSetsAndTheGameOverKeepsTheRunsBanner)
{
    EXPECT_EQ(Faces(), "ct--p-md");
    Game().StartGame();
    EXPECT_EQ(Faces(), "--s-----");
    game::ScoreManager::HighscoreUpdated.Raise();
    EXPECT_EQ(Faces(), "--sn----");
    Game().GameOver();
    EXPECT_EQ(Faces(), "--sn-rmd");
    FrameWith([&] { screens->PrepareGame(); });
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    EXPECT_EQ(Faces(), "ct--p-md");
}

TEST_F(Screens, TheBackKeyTogglesTheExitWindowOutsideARunOnly)
{
    const struct {
        GameState state;
        bool openBefore;
        bool openAfter;
    } cases[] = {
        { GameState::Prepare, false, true },
        { GameState::Prepare, true, false },
        { GameState::GameOver, false, true },
        { GameState::GameOver, true, false },
        { GameState::Playing, false, false },
        { GameState::Playing, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.openBefore);
        Game().SetGameState(c.state);
        objects["exit"]->SetActive(c.openBefore);
        PressBack();
        EXPECT_EQ(objects["exit"]->activeSelf(), c.openAfter);
    }
}

TEST_F(Screens, PlayAndTheRewardAskForSignInFirst)
{
    ASSERT_FALSE(game::PlayfabManager::Instance->IsLogin());
    FrameWith([&] { screens->OnPlayClicked(); });
    EXPECT_TRUE(objects["requestLogin"]->activeSelf());
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    FrameWith([&] { screens->HideRequestLoginWindow(); });
    EXPECT_FALSE(objects["requestLogin"]->activeSelf());

    FrameWith([&] { screens->GrabDailyReward(); });
    EXPECT_EQ(Toasts::TakePending(), std::vector<std::string> { Localization::Get(UIManager::REWARD_NEEDS_LOGIN_MESSAGE) });
    EXPECT_FALSE(objects["reward"]->activeSelf());
}

TEST_F(Screens, SignedInPlayStartsTheRunAndTheRewardOpensItsPanelOnlyWhenDue)
{
    SignIn();
    ASSERT_TRUE(daily->CanRewardNow());
    FrameWith([&] { screens->GrabDailyReward(); });
    EXPECT_TRUE(objects["reward"]->activeSelf());
    // The timer starts over at once, not when the panel closes.
    EXPECT_FALSE(daily->CanRewardNow());
    objects["reward"]->SetActive(false);
    FrameWith([&] { screens->GrabDailyReward(); });
    EXPECT_FALSE(objects["reward"]->activeSelf());
    EXPECT_TRUE(Toasts::TakePending().empty());

    objects["newBest"]->SetActive(true);
    objects["requestLogin"]->SetActive(true);
    FrameWith([&] { screens->OnPlayClicked(); });
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
    EXPECT_FALSE(objects["requestLogin"]->activeSelf());
    EXPECT_EQ(Faces(), "--s-----");
}

// A play request while the press has become a drag of the carousel, or for
// a character not owned, starts nothing; an owned one is chosen and played.
TEST_F(Screens, PlayStartsOnlyWithAnOwnedCharacterAndNeverOutOfADrag)
{
    SignIn();
    auto& carousel = ThreeCharacterCarousel();
    ASSERT_EQ(carousel.characterList.size(), 3u);
    const struct {
        const char* name;
        int shown; // the character in the centre; the first is always owned
        bool bought; // the inventory lists the others (they share one name)
        bool hasMoved;
        GameState after;
    } cases[] = {
        { "owned, out of a drag", 0, false, true, GameState::Prepare },
        { "not owned", 2, false, false, GameState::Prepare },
        { "bought", 2, true, false, GameState::Playing },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bought) {
            game::PlayfabManager::Instance->GetUserInventory();
            transport->ReplyData(transport->held.size() - 1, InventoryData({ "Starter" }, 0));
            Frames(1);
        }
        carousel.currentCharacter = carousel.characterList[c.shown];
        carousel.hasMoved = c.hasMoved;
        objects["newBest"]->SetActive(true);
        objects["requestLogin"]->SetActive(true);
        FrameWith([&] { screens->OnPlayClicked(); });
        EXPECT_EQ(Game().GetGameState(), c.after);
        EXPECT_FALSE(objects["newBest"]->activeSelf());
        EXPECT_FALSE(objects["requestLogin"]->activeSelf());
        EXPECT_EQ(objects["menuButtons"]->activeSelf(), c.after != GameState::Playing);
    }
    EXPECT_EQ(game::CharacterManager::CurrentCharacterIndex(), 2); // the choice is kept
    EXPECT_TRUE(Runner());
}

TEST_F(Screens, FiguresReachTheirLabelsAndTheHoldersShowOnTheirFirstUpdate)
{
    game::PlayfabManager::MyBestUpdated.Raise(42);
    game::PlayfabManager::WorldBestUpdated.Raise(1234);
    EXPECT_TRUE(objects["myBest"]->activeSelf());
    EXPECT_EQ(Label("myBest", "Score"), "42");
    EXPECT_TRUE(objects["worldBest"]->activeSelf());
    EXPECT_EQ(Label("worldBest", "Score"), "1234");
    EXPECT_FALSE(objects["coins"]->activeSelf());
    game::CoinManager::Instance->AddCoins(7);
    EXPECT_TRUE(objects["coins"]->activeSelf());
    EXPECT_EQ(Label("coins", "Text"), "7");

    // The score label reads the manager's score; without an animator on it
    // (as here) the label still follows.
    StartRun();
    int before = game::ScoreManager::Instance->Score();
    game::ScoreManager::Instance->AddScore(3);
    EXPECT_EQ(screens->score->text, std::to_string(before + 3));
}

TEST_F(Screens, AScoreUpdatePlaysTheLabelsNewScoreAnimation)
{
    // A second screen whose score label carries an animator.
    SceneObject& host = engine->CreateObject("animated");
    SceneObject& label = engine->CreateObject("score", &host.transform());
    Text& text = label.AddComponent<Text>();
    Animator& animator = AddInBatch<Animator>(label, [](Animator& a) {
        a.controller.states.resize(2);
        a.controller.states[0].name = "Idle";
        a.controller.states[1].name = "NewScore";
    });
    AddInBatch<UIManager>(host, [&](UIManager& ui) { ui.score = &text; });
    Frames(1);
    ASSERT_EQ(animator.currentState(), "Idle");
    StartRun();
    Frames(1);
    animator.Play("Idle");
    game::ScoreManager::Instance->AddScore(1);
    EXPECT_EQ(animator.currentState(), "NewScore");
    EXPECT_EQ(text.text, std::to_string(game::ScoreManager::Instance->Score()));
}

TEST_F(Screens, EveryThirdReturnToTheMenuOffersTheAdvertisement)
{
    for (int game = 1; game <= 6; ++game) {
        SCOPED_TRACE(game);
        StartRun();
        Game().GameOver();
        FrameWith([&] { screens->PrepareGame(); });
        EXPECT_EQ(ads.shows, game / 3);
    }
}

TEST_F(Screens, TheRewardButtonCountsDownTheTimeWithinADayAndSaysWhenARewardIsReady)
{
    ASSERT_TRUE(Localization::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/l10n", "ko").empty());
    Text& caption = *screens->dailyRewardBtnText;
    // Nothing stored: a reward is ready.
    Frames(1);
    EXPECT_EQ(caption.text, Localization::Get("daily_reward"));
    EXPECT_EQ(rewardAnimator->currentState(), "Active");
    // 25 h 3 min 4 s (and a little) left: the day drops out of the hours.
    using game::DateTime, game::TimeSpan;
    TimeSpan left = TimeSpan::FromParts(25, 3, 4);
    left.ticks += TimeSpan::TICKS_PER_SECOND / 2;
    daily->StoreNextRewardTime(DateTime::Now().Add(left));
    Frames(2); // the animator takes the trigger in the frame after it is set
    EXPECT_EQ(caption.text, Format(Localization::Get("daily_reward_timer"), 1, 3, 4).text);
    EXPECT_EQ(rewardAnimator->currentState(), "Rest");
    // Switched off, the button is left as it is.
    daily->disable = true;
    daily->StoreNextRewardTime(DateTime::Now());
    Frames(1);
    EXPECT_EQ(caption.text, Format(Localization::Get("daily_reward_timer"), 1, 3, 4).text);
    // Hidden (a run), the button is left as it is too.
    daily->disable = false;
    objects["dailyReward"]->SetActive(false);
    Frames(1);
    EXPECT_EQ(caption.text, Format(Localization::Get("daily_reward_timer"), 1, 3, 4).text);
}

// A play button on a canvas, clicked with the scripted pointer.
class PlayButton : public Screens {
protected:
    void SetUp() override
    {
        Screens::SetUp();
        router = std::make_unique<PointerRouter>();
        router->SetScreenSize(270, 480);
        engine->AddSystem(*router);
        SceneObject& canvas = engine->CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& face = engine->CreateObject("play", &canvas.transform());
        auto& placement = face.AddComponent<RectTransform>();
        placement.anchorMin = placement.anchorMax = placement.pivot = { 0, 0 };
        placement.anchoredPosition = { 240, 800 };
        placement.sizeDelta = { 600, 170 };
        face.AddComponent<Image>();
        Button& button = face.AddComponent<Button>();
        // What the play button does once the player is signed in.
        button.onClick.calls.push_back(
            { screens, scene::Registry::Get().Find("UIManager")->FindOperation("StartGame"), nullptr });
        Frames(1);
    }
    void TearDown() override
    {
        Screens::TearDown();
        router.reset();
    }
    std::unique_ptr<PointerRouter> router;
};

TEST_F(PlayButton, StartsTheRunOnReleaseSoThePressIsNeverTheRunsFirstHop)
{
    const Vec2 onPlay { 135, 221 }; // screen pixels: the middle of the button
    scripted->PressPointer(onPlay);
    Frames(10);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    scripted->ReleasePointer();
    Frames(2);
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    auto* runner = Runner();
    ASSERT_TRUE(runner);
    int lane = runner->FindClosestLane();
    int hops = 0;
    EventToken token = game::RigidPlayerController::PlayerHaveJump.Subscribe([&] { ++hops; });
    Frames(45);
    game::RigidPlayerController::PlayerHaveJump.Unsubscribe(token);
    EXPECT_EQ(hops, 0);
    EXPECT_EQ(runner->FindClosestLane(), lane);
}

// A drag of the carousel leaves its guard set until the next press is read.
// A tap whose press and release land in one frame right after the drag
// began after the drag ended: it plays. A release that ends the drag itself
// still does not.
TEST_F(PlayButton, AQuickTapRightAfterACarouselDragPlays)
{
    SignIn();
    auto& carousel = ThreeCharacterCarousel();
    const Vec2 onPlay { 135, 221 };
    // A drag that starts on the button and is let go there: no run.
    scripted->PressPointer(onPlay);
    Frames(1);
    for (int x = 135; x <= 175; x += 10) {
        scripted->MovePointer({ float(x), 221 });
        Frames(1);
    }
    scripted->MovePointer(onPlay);
    Frames(1);
    ASSERT_TRUE(carousel.hasMoved);
    scripted->ReleasePointer();
    Frames(2);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare) << "the release of a drag";
    Frames(30); // the glide ends
    scripted->PressPointer(onPlay);
    scripted->ReleasePointer();
    Frames(2);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing) << "a tap in one frame after the drag";
}

} // namespace tk::test
