/*
 * Hooks write their line first and run the optional action second, so whatever an action logs
 * comes after the hook that ran it. All probes share one static list, which keeps the order across
 * objects until TakeLog() empties it.
 */
#include "support/LifecycleProbe.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk::test {

using ::tk::test::LifecycleProbe;
TK_COMPONENT(LifecycleProbe)
{
    type.Field("label", &LifecycleProbe::label);
    type.Field("target", &LifecycleProbe::target);
}

std::vector<std::string>& LifecycleProbe::Log()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TakeLog()
{
    std::vector<std::string> out;
    out.swap(LifecycleProbe::Log());
    return out;
}

void LifecycleProbe::OnCreate()
{
    Record("OnCreate");
    if (onCreate)
        onCreate(*this);
}

void LifecycleProbe::OnStart()
{
    Record("OnStart");
    if (onStart)
        onStart(*this);
}

void LifecycleProbe::OnFrame()
{
    Record("OnFrame");
    if (onFrame)
        onFrame(*this);
}

void LifecycleProbe::OnPhysicsStep()
{
    // Writes no line, unlike the other hooks: only the action shows that a step came.
    if (onPhysicsStep)
        onPhysicsStep(*this);
}

void LifecycleProbe::OnDestroy()
{
    Record("OnDestroy");
    if (onDestroy)
        onDestroy(*this);
}

} // namespace tk::test
