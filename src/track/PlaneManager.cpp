/*
 * Clears the laid track between runs: on the game's TrackCleared event it destroys the children of
 * its own object, then lets the first holder lay again.
 */
#include "track/PlaneManager.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"
#include "track/PlaneScript.h"

namespace tk::game {

TK_COMPONENT(PlaneManager) { type.Field("planeHolderTemplateList", &PlaneManager::planeHolderTemplateList).Required().Size(1, 256); }

void PlaneManager::OnCreate()
{
    TakeOverInstance(Instance, *this, DuplicateRemoval::AtEndOfFrame);
    trackCleared_ = Subscription(GameManager::TrackCleared, *this, &PlaneManager::GameManager_TrackCleared);
}

void PlaneManager::OnDestroy() { trackCleared_.Reset(); }

void PlaneManager::GameManager_TrackCleared(GameManager& game)
{
    // A duplicate manager may still be subscribed when the event arrives; only the registered one
    // may act.
    if (Instance != this)
        return;
    Transform& holders = transform();
    for (size_t i = 0; i < holders.childCount(); ++i)
        Destroy(holders.GetChild(i).sceneObject());
    // SpawnNextPlane returns at once while this flag is set, so the next run would stay without a
    // second holder.
    if (PlaneScript* first = game.originalPlane ? game.originalPlane->GetComponent<PlaneScript>() : nullptr)
        first->spawned = false;
}

} // namespace tk::game
