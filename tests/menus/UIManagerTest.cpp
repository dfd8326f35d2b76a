#include <gtest/gtest.h>

#include <map>
#include <string>

#include "menus/UIManager.h"
#include "online/MobileAdManager.h"
#include "platform/os/Toasts.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "scoring/CoinManager.h"
#include "scoring/ScoreManager.h"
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
            ui.rewardUI = objects["reward"];
            ui.requestLoginWindow = objects["requestLogin"];
            ui.exitWindow = objects["exit"];
        });
        Frames(1);
        Toasts::TakePending();
    }

    // Which of the switched elements show, as a string of their initials in a
    // fixed order: carousel, title, score, newBest, play, restart, menu
    // buttons, daily reward; '-' for hidden.
    std::string Faces()
    {
        std::string out;
        for (const char* name : { "carousel", "title", "score", "newBest", "play", "restart", "menuButtons", "dailyReward" })
            out += objects[name]->activeSelf() ? name[0] : '-';
        return out;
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

    ScriptedAdService ads; // before the screens: their ad manager uses it
    std::map<std::string, SceneObject*> objects;
    UIManager* screens = nullptr;
};

TEST_F(Screens, EachGameStateShowsItsPanelSetAndTheGameOverKeepsTheNewBestBanner)
{
    // carousel, title, score, newBest, play, restart, menuButtons, dailyReward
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
    // The banner of the last run goes when the next one starts, too.
    objects["newBest"]->SetActive(true);
    Game().StartGame();
    EXPECT_EQ(Faces(), "--s-----");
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
    EXPECT_EQ(Toasts::TakePending(), std::vector<std::string> { UIManager::REWARD_NEEDS_LOGIN_MESSAGE });
    EXPECT_FALSE(objects["reward"]->activeSelf());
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

} // namespace tk::test
