/*
 * Opens and closes the store panel by switching its own scene object on and off, as operations a
 * scene can call.
 */
#include "menus/StoreUIController.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(StoreUIController)
{
    type.Operation("Show", &StoreUIController::Show);
    type.Operation("Hide", &StoreUIController::Hide);
}

void StoreUIController::Show() { sceneObject().SetActive(true); }
void StoreUIController::Hide() { sceneObject().SetActive(false); }

} // namespace tk::game
