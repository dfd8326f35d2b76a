/*
 * Plays a loaded run through scripted pointer taps and checks the game state after each step.
 */
#include <gtest/gtest.h>

#include "app/DevRunBinding.h"
#include "flow/GameManager.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::GameState;

class DevBinding : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        SceneObject& host = engine->CreateObject("dev");
        host.AddComponent<app::DevRunBinding>();
        Frames(2);
    }
    void Tap()
    {
        // Press and release get a frame each, so that the game can see both.
        scripted->PressPointer({ 100, 100 });
        Frames(1);
        scripted->ReleasePointer();
        Frames(1);
    }
};

TEST_F(DevBinding, AClickStartsARunAndAnotherReplaysOnlyOnceTheResultHasShown)
{
    Tap();
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    Game().GameOver();
    Tap(); // the click that ended the run is too soon to replay
    EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
    // After these thirty frames the same tap that was just ignored is accepted.
    Frames(30);
    Tap();
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    // Back in Prepare the old run's runner must be gone.
    EXPECT_EQ(Runner(), nullptr);
}

} // namespace tk::test
