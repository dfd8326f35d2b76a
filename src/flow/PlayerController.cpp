#include "flow/PlayerController.h"

#include "flow/GameManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(PlayerController) { }

void PlayerController::OnEnable()
{
    // The runner takes no action on state changes; the subscription only
    // keeps its place among the listeners.
    stateChangedToken_ = GameManager::GameStateChanged.Subscribe([](GameState, GameState) { });
}

void PlayerController::OnDisable() { GameManager::GameStateChanged.Unsubscribe(stateChangedToken_); }

void PlayerController::Die()
{
    if (PlayerDied.HasHandlers())
        PlayerDied.Raise();
}

} // namespace tk::game
