#include "platform/ui/ModalBackdrop.h"

#include "platform/ui/UiPainter.h"

namespace tk {

TK_COMPONENT(ModalBackdrop) { Graphic::Fields(type); }

void ModalBackdrop::Emit(UiPainter& painter, const UiPlacement& at) const { painter.FillRect(at.screen, DrawColor()); }

} // namespace tk
