#pragma once
// Registers the scene fields every collider type shares.

#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

template<typename T>
void DescribeColliderFields(scene::ComponentType<T>& type)
{
    type.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
    type.Field("center", static_cast<Vec3 T::*>(&Collider::center)).Range(-1e6, 1e6);
}

} // namespace tk
