/*
 * Focuses the target field at start, then sends it the committed text and after that the open
 * composition. Without a target, pointer router or input system it does nothing.
 */
#include "app/demo/DemoTyping.h"

#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/PointerRouter.h"

namespace tk::demo {

TK_COMPONENT(DemoTyping)
{
    type.Field("target", &DemoTyping::target);
    type.Field("typed", &DemoTyping::typed);
    type.Field("composing", &DemoTyping::composing);
}

void DemoTyping::OnStart()
{
    PointerRouter* router = PointerRouter::Current();
    if (!target || !router || !InputSystem::HasCurrent())
        return;
    // Focus comes before the typing, so that the text has a field to go to.
    router->Focus(target.get());
    ScriptedInput keyboard(InputSystem::Current());
    if (!typed.empty())
        keyboard.Type(typed);
    if (!composing.empty())
        keyboard.Compose(composing);
}

} // namespace tk::demo
