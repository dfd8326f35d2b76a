/*
 * Turns a click or Space into the next step of the game flow and keeps three optional labels in
 * line with it. Each frame, OnFrame reads the state, notes when it last changed, refreshes the
 * labels through ShowLabels and only then looks at the press. Labels and press share one canReplay
 * value, so the replay prompt shows only when a press would be accepted.
 */
#include "app/DevRunBinding.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "scoring/CoinManager.h"
#include "scoring/ScoreManager.h"

namespace tk::app {

using game::GameManager;
using game::GameState;

TK_COMPONENT(DevRunBinding)
{
    type.Field("replayDelay", &DevRunBinding::replayDelay).Range(0, 60);
    type.Field("prompt", &DevRunBinding::prompt);
    type.Field("scoreLabel", &DevRunBinding::scoreLabel);
    type.Field("coinLabel", &DevRunBinding::coinLabel);
}

void DevRunBinding::ShowLabels(GameState state, bool canReplay)
{
    if (prompt) {
        if (state == GameState::Prepare)
            prompt->text = "누르면 시작합니다";
        else if (state == GameState::GameOver && canReplay)
            prompt->text = "누르면 다시 시작합니다";
        else
            prompt->text.clear();
    }
    if (scoreLabel && game::ScoreManager::Instance)
        scoreLabel->text = state == GameState::Prepare ? std::string() : std::to_string(game::ScoreManager::Instance->Score());
    if (coinLabel && game::CoinManager::Instance) {
        auto& coins = *game::CoinManager::Instance;
        coinLabel->text = std::to_string(coins.Coins() + coins.CoinPerGame());
    }
}

void DevRunBinding::OnFrame()
{
    if (!GameManager::Instance)
        return;
    GameManager& game = *GameManager::Instance;
    GameState state = game.GetGameState();
    if (state != lastState_) {
        lastState_ = state;
        stateSince_ = Time::time();
    }
    // Time counts from the first frame that saw the present state: with the default delay of 0.8,
    // a game over first seen at 10.0 can be replayed from about 10.8.
    bool canReplay = Time::time() - stateSince_ >= replayDelay;
    ShowLabels(state, canReplay);
    bool pressed = Input::GetPointerDown() || Input::GetKeyDown(KeyCode::Space);
    if (!pressed)
        return;
    if (state == GameState::Prepare)
        game.StartGame();
    else if (state == GameState::GameOver && canReplay)
        game.CleanScene();
}

} // namespace tk::app
