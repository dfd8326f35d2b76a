/*
 * Makes the component that holds the wall rows reachable through Instance once it is created.
 */
#include "track/WallManager.h"

#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(WallManager) { type.Field("wallList", &WallManager::wallList); }

void WallManager::OnCreate() { TakeOverInstance(Instance, *this); }

} // namespace tk::game
