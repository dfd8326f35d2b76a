/*
 * Turns each stay callback into a PlayerGotStuck event, whichever collider caused it.
 */
#include "flow/BottomTrigger.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(BottomTrigger) { }

void BottomTrigger::OnTriggerStay(Collider&)
{
    if (PlayerGotStuck.HasHandlers())
        PlayerGotStuck.Raise();
}

} // namespace tk::game
