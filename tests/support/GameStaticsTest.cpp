/*
 * Dirties a sample of the game's statics, calls GameStatics::Reset() and checks each of them: an
 * instance pointer, three events, a count and a flag. It builds on EngineFixture because
 * GameFixture calls Reset() itself, before and after each test.
 */
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "flow/RunSummary.h"
#include "scoring/ScoreManager.h"
#include "support/EngineFixture.h"
#include "support/GameStatics.h"

namespace tk::test {

using namespace game;

class GameStaticsTest : public EngineFixture { };

TEST_F(GameStaticsTest, ResetLeavesNoInstanceHandlerOrCountBehind)
{
    SceneObject& manager = engine->CreateObject("score");
    manager.AddComponent<ScoreManager>();
    // Without this, the null check after Reset() would pass even if adding the component had set
    // no instance.
    ASSERT_TRUE(ScoreManager::Instance);
    GameManager::GameStateChanged.Subscribe([](GameState, GameState) { });
    ScoreManager::ScoreUpdated.Subscribe([](int) { });
    RunSummary::HolderLaid.Subscribe([] { });
    GameManager::GameCount = 3;
    GameManager::isRestart = true;

    GameStatics::Reset();
    EXPECT_FALSE(ScoreManager::Instance);
    EXPECT_FALSE(GameManager::GameStateChanged.HasHandlers());
    EXPECT_EQ(ScoreManager::ScoreUpdated.HandlerCount(), 1u); // made with its empty handler
    EXPECT_FALSE(RunSummary::HolderLaid.HasHandlers());
    EXPECT_EQ(GameManager::GameCount, 0);
    EXPECT_FALSE(GameManager::isRestart);
}

} // namespace tk::test
