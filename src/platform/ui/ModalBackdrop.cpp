/*
 * Fills the whole target with its colour and drops keyboard focus when enabled. Open and Close
 * only switch the object's active state.
 */
#include "platform/ui/ModalBackdrop.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiPainter.h"

namespace tk {

TK_COMPONENT(ModalBackdrop)
{
    Graphic::Fields(type);
    type.Operation("Open", &ModalBackdrop::Open);
    type.Operation("Close", &ModalBackdrop::Close);
}

void ModalBackdrop::OnEnable()
{
    // Focusing null sends OnBlur to an enabled holder; without a router there is no focus to drop.
    if (PointerRouter* router = PointerRouter::Current())
        router->Focus(nullptr);
}

void ModalBackdrop::Open() { sceneObject().SetActive(true); }
void ModalBackdrop::Close() { sceneObject().SetActive(false); }

void ModalBackdrop::Emit(UiPainter& painter, const UiPlacement& at) const { painter.FillRect(at.screen, DrawColor()); }

} // namespace tk
