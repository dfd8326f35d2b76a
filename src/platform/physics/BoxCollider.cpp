/*
 * Describes a box to the physics world: Shape captures the fields that SameShape later compares
 * exactly, so a field that affects the geometry belongs in both.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ColliderFields.h"

namespace tk {

TK_COMPONENT(BoxCollider)
{
    DescribeColliderFields(type);
    type.Field("size", &BoxCollider::size).Range(0, 1e5);
}

ColliderShape BoxCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

bool BoxCollider::SameShape(const ColliderShape& built) const
{
    return built.size == size && built.center == center;
}

} // namespace tk
