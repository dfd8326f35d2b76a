/*
 * Forwards a component's requests to its object and that object's engine, so they need an attached
 * component: object_ stays null until Engine::AttachComponent sets it.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace tk {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) { engine().SetComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const
{
    return enabled_ && !removed_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // enabled_ is not tested here, so a disabled component on an active object can still start
    // routines.
    if (removed_ || !object_->activeInHierarchy())
        return {}; // an inactive owner cannot run routines
    return engine().routines().Start(routines_, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }
void Component::StopAllRoutines() { engine().routines().StopAll(routines_); }

} // namespace tk
