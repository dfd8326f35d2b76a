/*
 * Scales the turn by frame time, so the speed does not depend on the frame rate: 90 degrees per
 * second over 0.02 s turns 1.8 degrees.
 */
#include "app/demo/DemoSpinner.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::demo {

TK_COMPONENT(DemoSpinner) { type.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond).Range(-1e5, 1e5); }

void DemoSpinner::OnFrame() { transform().Rotate({ 0, degreesPerSecond * Time::deltaTime(), 0 }); }

} // namespace tk::demo
