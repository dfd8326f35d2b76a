/*
 * Publishes itself as the shared instance, exposes a list of templates to the scene, and holds a
 * subscription to game state changes from start to destruction.
 */
#include "track/LevelSpawner.h"

#include "flow/GameManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(LevelSpawner) { type.Field("levelTemplateList", &LevelSpawner::levelTemplateList); }

void LevelSpawner::OnCreate() { TakeOverInstance(Instance, *this); }

void LevelSpawner::OnStart()
{
    // Listens without acting, keeping its place among the listeners.
    stateChangedToken_ = GameManager::GameStateChanged.Subscribe([](GameState, GameState) { });
}

// The token from OnStart identifies the listener to remove.
void LevelSpawner::OnDestroy() { GameManager::GameStateChanged.Unsubscribe(stateChangedToken_); }

} // namespace tk::game
