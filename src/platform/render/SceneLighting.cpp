/*
 * Registers the lighting fields for the scene loader and tracks which lighting components are
 * enabled. Enabling adds a component to one shared set, disabling or destroying takes it out, and
 * Current looks at the front of that set on each call.
 */
#include "platform/render/SceneLighting.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk {

namespace {
// The fields live in the LightingValues base; the registry wants them as
// members of the component.
template<typename M>
M SceneLighting::*Own(M LightingValues::*member)
{
    return static_cast<M SceneLighting::*>(member);
}
} // namespace

TK_COMPONENT(SceneLighting)
{
    type.Field("skyTop", Own(&LightingValues::skyTop));
    type.Field("skyHorizon", Own(&LightingValues::skyHorizon));
    // The limits hold for x, y and z separately, not for the vector's length.
    type.Field("sunDirection", Own(&LightingValues::sunDirection)).Range(-1, 1);
    type.Field("sunColor", Own(&LightingValues::sunColor));
    type.Field("ambientSky", Own(&LightingValues::ambientSky));
    type.Field("ambientGround", Own(&LightingValues::ambientGround));
    type.Field("fogStart", Own(&LightingValues::fogStart)).Range(0, 1e6);
    type.Field("fogEnd", Own(&LightingValues::fogEnd)).Range(0, 1e6);
}

SceneLighting::~SceneLighting() { enabled_.Remove(slot_, &SceneLighting::slot_); }

void SceneLighting::OnEnable() { enabled_.Add(*this, slot_); }

void SceneLighting::OnDisable() { enabled_.Remove(slot_, &SceneLighting::slot_); }

// The result may refer to a live component's own fields, so fetch it anew rather than keep it.
const LightingValues& SceneLighting::Current()
{
    static const LightingValues defaults;
    return enabled_.members().empty() ? defaults : *enabled_.members().front();
}

} // namespace tk
