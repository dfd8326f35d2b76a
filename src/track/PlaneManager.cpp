#include "track/PlaneManager.h"

#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(PlaneManager) { type.Field("planeHolderTemplateList", &PlaneManager::planeHolderTemplateList).Required().Size(1, 256); }

void PlaneManager::OnCreate() { TakeOverInstance(Instance, *this, DuplicateRemoval::AtEndOfFrame); }

} // namespace tk::game
