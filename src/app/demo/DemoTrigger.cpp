/*
 * Sets the configured trigger once at start, on the Animator of the same object; without an
 * Animator it does nothing.
 */
#include "app/demo/DemoTrigger.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"

namespace tk::demo {

TK_COMPONENT(DemoTrigger) { type.Field("trigger", &DemoTrigger::trigger); }

void DemoTrigger::OnStart()
{
    if (auto* animator = GetComponent<Animator>())
        animator->SetTrigger(trigger);
}

} // namespace tk::demo
