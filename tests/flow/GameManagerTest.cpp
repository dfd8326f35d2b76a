/*
 * Drives the game manager through its states, Prepare, Playing and GameOver, and checks what each
 * change sets off in the rest of the scene: track holders, runner, coins, camera, score, trees,
 * sounds and backend calls. Tests load the run scene, let a frame pass and then call the manager
 * directly. State changes are collected through a static event, and subscribing late leaves the
 * set-up out of the record. The restart flag and the game count are static too, so they outlive a
 * scene reload.
 */
#include <gmock/gmock.h>

#include "flow/CameraController.h"
#include "flow/CharacterManager.h"
#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "flow/Splash.h"
#include "menus/CharacterScroller.h"
#include "platform/core/Camera.h"
#include "scoring/CoinController.h"
#include "scoring/ScoreManager.h"
#include "support/RunFixture.h"
#include "track/PlaneManager.h"
#include "track/TreeManager.h"

namespace tk::test {

using game::GameManager;
using game::GameState;
using ::testing::ElementsAre;
using ::testing::Pair;

class GameFlow : public RunFixture {
protected:
    // Stores pairs with the new state first and the old one second. Call it after the steps whose
    // events a test wants to ignore.
    void Record()
    {
        token = GameManager::GameStateChanged.Subscribe([this](GameState s, GameState old) { changes.emplace_back(s, old); });
    }
    void TearDown() override
    {
        // The event is static and the handler writes into this fixture, so it is removed before
        // the scene is torn down and the fixture goes away.
        GameManager::GameStateChanged.Unsubscribe(token);
        RunFixture::TearDown();
    }
    size_t Holders() const { return game::PlaneManager::Instance->transform().childCount(); }

    std::vector<std::pair<GameState, GameState>> changes;
    EventToken token;
};

TEST_F(GameFlow, SceneLoadStaysInPrepareSilentlyAndLaysTheFirstHolder)
{
    // Subscribed before the load, so an event raised while the scene starts up would be caught.
    Record();
    LoadRun();
    Frames(1);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(Holders(), 1u);
    EXPECT_FLOAT_EQ(game::PlaneManager::Instance->transform().GetChild(0).position().z, 240);
    EXPECT_EQ(Time::targetFrameRate(), 30);
}

TEST_F(GameFlow, SetterRaisesOnlyOnChangeAndASecondStartClonesNoSecondRunner)
{
    LoadRun();
    Frames(1);
    Record();
    Game().SetGameState(GameState::Prepare);
    Game().StartGame();
    // Counted after the first start has cloned the runner; a second clone would raise the number.
    size_t objects = engine->liveObjectCount();
    Game().StartGame();
    EXPECT_EQ(engine->liveObjectCount(), objects);
    EXPECT_THAT(changes, ElementsAre(Pair(GameState::Playing, GameState::Prepare)));
}

TEST_F(GameFlow, RestartFlagSendsTheNewSceneStraightIntoARunOnce)
{
    // Set before the load, because the new scene's manager reads the flag as it starts and clears
    // it, which keeps a later load from starting a run by itself.
    GameManager::isRestart = true;
    Record();
    LoadRun();
    Frames(2);
    EXPECT_THAT(changes, ElementsAre(Pair(GameState::Playing, GameState::Prepare)));
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_TRUE(Runner());
}

TEST_F(GameFlow, RunnerIsAnnouncedAtTheEndOfTheFrameThatClonedIt)
{
    LoadRun();
    Frames(1);
    Transform* announced = nullptr;
    bool runnerExistedInHandler = false;
    auto spawned = GameManager::PlayerHasBeenSpawned.Subscribe([&](Transform& t) { announced = &t; });
    // This handler runs inside StartGame, while the announcement waits for the end of the frame. A
    // listener to Playing therefore cannot count on having received the runner yet.
    auto state = GameManager::GameStateChanged.Subscribe([&](GameState s, GameState) {
        if (s == GameState::Playing)
            runnerExistedInHandler = announced != nullptr;
    });
    Game().StartGame();
    EXPECT_EQ(announced, nullptr);
    Frames(1);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(&announced->sceneObject(), &Runner()->sceneObject());
    EXPECT_FALSE(runnerExistedInHandler);
    EXPECT_EQ(&Game().playerController->sceneObject(), &Runner()->sceneObject());
    // Both handlers refer to local variables, so they must be gone before the test returns.
    GameManager::PlayerHasBeenSpawned.Unsubscribe(spawned);
    GameManager::GameStateChanged.Unsubscribe(state);
}

TEST_F(GameFlow, CleanSceneWipesTheRunAndLaysAFreshFirstHolder)
{
    LoadRun();
    // Set before the first frame, which lays the first holder, so that coins are there to be wiped
    // later.
    Game().coinFrequency = 1;
    Frames(1);
    Camera* camera = Camera::Main();
    Vec3 cameraStart = camera->transform().position();
    StartRun();
    Frames(260); // the runner reaches holder 1, which lays holder 2
    ASSERT_GE(Holders(), 2u);
    ASSERT_FALSE(Game().coinList.empty());
    // A copy of the list, so the old coins can still be checked once the manager's own list has
    // changed; their references turn false when the coins are destroyed.
    std::vector<Ref<SceneObject>> oldCoins = Game().coinList;
    Game().GameOver();
    // Recording starts after the game over, so the wipe's own change is the single one expected.
    Record();
    FrameWith([&] { Game().CleanScene(); });
    EXPECT_THAT(changes, ElementsAre(Pair(GameState::Prepare, GameState::GameOver)));

    EXPECT_EQ(Runner(), nullptr);
    for (auto& coin : oldCoins)
        EXPECT_FALSE(coin);
    ASSERT_EQ(Holders(), 1u);
    EXPECT_FLOAT_EQ(game::PlaneManager::Instance->transform().GetChild(0).position().z, 240);
    EXPECT_EQ(camera->transform().position(), cameraStart);
    EXPECT_EQ(game::ScoreManager::Instance->Score(), 0);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);

    // Already in Prepare: nothing is raised, so the holders go and no fresh
    // one is laid.
    changes.clear();
    FrameWith([&] { Game().CleanScene(); });
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Holders(), 0u);
}

TEST_F(GameFlow, TheCarouselsPreviewCloneGoesWhenARunStartsAndWhenTheSceneIsWiped)
{
    LoadRun();
    // The list is replaced before the carousel is created, so its preview is cloned from this
    // template.
    game::CharacterManager::Instance->characters = { &LoadTemplate("carousel_character") };
    SceneObject& panel = engine->CreateObject("carousel");
    auto& carousel = panel.AddComponent<game::CharacterScroller>();
    Frames(1);
    // The order matters: the first round ends in GameOver, from which the wipe in the second round
    // returns to Prepare, ready for the last start below.
    for (bool byStart : { true, false }) {
        SCOPED_TRACE(byStart ? "start" : "wipe");
        carousel.SelectCharacter();
        Ref<SceneObject> preview = carousel.playerTemp;
        ASSERT_TRUE(preview);
        if (byStart) {
            Game().StartGame();
            // The runner exists as soon as the call returns, whereas the preview is checked a
            // frame later.
            EXPECT_TRUE(Runner()) << "the runner is a clone of its own";
            Frames(1);
            EXPECT_FALSE(preview);
            EXPECT_TRUE(Game().playerController);
            Game().GameOver();
        } else {
            FrameWith([&] { Game().CleanScene(); });
            EXPECT_FALSE(preview);
        }
    }
    // Nothing to remove: nothing happens.
    Game().StartGame();
    Frames(1);
    EXPECT_TRUE(Game().playerController);
}

TEST_F(GameFlow, GameCountCountsEveryGameOverAndSurvivesAReload)
{
    LoadRun();
    Frames(1);
    StartRun();
    Record();
    Game().GameOver();
    Game().GameOver(); // no guard: counted again, but no second event
    EXPECT_EQ(GameManager::GameCount, 2);
    EXPECT_THAT(changes, ElementsAre(Pair(GameState::GameOver, GameState::Playing)));
    Game().RestartGame(2, true);
    // The old scene is in GameOver and still has its runner, so the state and the missing runner
    // tell the reloaded scene from it. The delay of 2 s is 60 frames; 59 allows for rounding.
    int frames = FramesUntil([&] { return engine->activeSceneName() == "run" && Game().GetGameState() == GameState::Prepare && !Runner(); }, 90);
    EXPECT_GE(frames, 59);
    EXPECT_EQ(GameManager::GameCount, 2);
}

TEST_F(GameFlow, TheFrameRateIsCappedAtTheSceneValueBeforeTheFirstFrame)
{
    // A value other than the scene's 30, so the check cannot pass on a rate that was there before.
    Time::SetTargetFrameRate(60);
    LoadRun();
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate(), Game().targetFrameRate);
    EXPECT_EQ(Time::targetFrameRate(), 30);
}

TEST_F(GameFlow, AGameOverUploadsTheCoinsReportsABestScoreAndPlaysItsSound)
{
    LoadRun();
    Frames(1);
    HearEffects();
    StartRun(); // the first hop scores a point, above the best of 0
    // Drops the requests made while loading and starting, leaving just those the game over sends.
    // Their order is checked as well: coins before statistics.
    transport->held.clear();
    Game().GameOver();
    std::vector<std::string> calls;
    for (auto& held : transport->held)
        calls.push_back(held.exchange.call);
    EXPECT_THAT(calls, ElementsAre("AddUserVirtualCurrency", "UpdatePlayerStatistics"));
    EXPECT_EQ(game::SoundManager::Instance->gameOver.simultaneousPlayCount, 1);
    EXPECT_EQ(GameManager::GameCount, 1);
}

TEST_F(GameFlow, CleanSceneLaysTheTreesOutAgain)
{
    LoadRun();
    Frames(1);
    ASSERT_TRUE(Game().scenery);
    // The cast to a reference throws if the scenery is of another type, which fails the test here.
    auto& trees = dynamic_cast<game::TreeManager&>(*Game().scenery);
    std::vector<Transform*> blocks;
    for (int i = 0; i < 3; ++i) {
        SceneObject& block = engine->CreateObject("block", &trees.transform());
        // Far from where they belong: 5000, 5010 and 5020 must become 0, 900 and 1800. No frame
        // runs between the wipe and the check, so the layout has to happen within the call.
        block.transform().SetPosition({ 0, 0, 5000 + 10.0f * static_cast<float>(i) });
        trees.Trees.emplace_back(&block.transform());
        blocks.push_back(&block.transform());
    }
    StartRun();
    Game().GameOver();
    Game().CleanScene();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(blocks[i]->position().z, 900.0f * static_cast<float>(i)) << i;
}

// With a character-selection call the reloaded scene stays in the menu;
// without one it goes straight into a run.
class GameFlowRestart : public GameFlow, public ::testing::WithParamInterface<bool> { };

TEST_P(GameFlowRestart, ReloadsTheSceneAfterItsDelayIntoARunOrTheMenu)
{
    bool characterSelection = GetParam();
    LoadRun();
    Frames(1);
    // Follows the old scene's manager: it must still be there after 55 frames and be gone after
    // 65, about 2.2 s, when a new instance has taken its place.
    Ref<GameManager> before = &Game();
    Game().RestartGame(2, characterSelection);
    Frames(55); // 1.8 s
    EXPECT_TRUE(before);
    Frames(10);
    EXPECT_FALSE(before);
    ASSERT_TRUE(GameManager::Instance);
    // Gives the new scene time to act on the restart flag before its state is read.
    Frames(2);
    EXPECT_EQ(Game().GetGameState(), characterSelection ? GameState::Prepare : GameState::Playing);
    EXPECT_EQ(Runner() != nullptr, !characterSelection);
}

INSTANTIATE_TEST_SUITE_P(CharacterSelection, GameFlowRestart, ::testing::Bool());

TEST_F(GameFlow, ASplashRemovesItselfAfterOneSecond)
{
    SceneObject& splash = engine->CreateObject("splash");
    AddInBatch<game::Splash>(splash, [](game::Splash&) {});
    Ref<SceneObject> ref = &splash;
    Frames(28); // its first frame, then 0.9 s
    EXPECT_TRUE(ref);
    // Makes 33 frames in all, about 1.07 s after the first one, just past the splash's second.
    Frames(5);
    EXPECT_FALSE(ref);
}

} // namespace tk::test
