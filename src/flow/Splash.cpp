/*
 * Removes a start-up cover by itself: the first frame starts a timed routine, which destroys the
 * whole object rather than just this component.
 */
#include "flow/Splash.h"

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(Splash) { }

void Splash::OnStart() { StartRoutine(CRRemoveSelf()); }

Routine Splash::CRRemoveSelf()
{
    co_await Seconds { LIFETIME };
    Destroy(sceneObject());
}

} // namespace tk::game
