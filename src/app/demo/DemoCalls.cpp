/*
 * Waits in a routine begun at start, then invokes the configured calls once; a delay of 0 skips
 * the wait.
 */
#include "app/demo/DemoCalls.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk::demo {

TK_COMPONENT(DemoCalls)
{
    type.Field("delay", &DemoCalls::delay).Range(0, 3600);
    type.Field("calls", &DemoCalls::calls);
}

void DemoCalls::OnStart() { StartRoutine(CRCallLater()); }

Routine DemoCalls::CRCallLater()
{
    if (delay > 0)
        co_await Seconds { delay };
    calls.Invoke();
}

} // namespace tk::demo
