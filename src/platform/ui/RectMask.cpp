/*
 * Registers RectMask as a component without fields of its own.
 */
#include "platform/ui/RectMask.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(RectMask) { }

} // namespace tk
