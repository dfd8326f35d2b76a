#include "app/DevRunBinding.h"

#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::app {

using game::GameManager;
using game::GameState;

TK_COMPONENT(DevRunBinding) { type.Field("replayDelay", &DevRunBinding::replayDelay); }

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
    bool pressed = Input::GetPointerDown() || Input::GetKeyDown(KeyCode::Space);
    if (!pressed)
        return;
    if (state == GameState::Prepare)
        game.StartGame();
    else if (state == GameState::GameOver && Time::time() - stateSince_ >= replayDelay)
        game.CleanScene();
}

} // namespace tk::app
