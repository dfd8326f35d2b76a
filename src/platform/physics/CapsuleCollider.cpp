/*
 * Hands a capsule's unscaled fields to the physics world and later tests whether they still match.
 * The values go out as written: BuildShape clamps the direction, and a height below 2 * radius
 * ends up as a sphere.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ColliderFields.h"

namespace tk {

TK_COMPONENT(CapsuleCollider)
{
    DescribeColliderFields(type);
    type.Field("radius", &CapsuleCollider::radius).Range(0, 1e5);
    type.Field("height", &CapsuleCollider::height).Range(0, 1e5);
    type.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

ColliderShape CapsuleCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

bool CapsuleCollider::SameShape(const ColliderShape& built) const
{
    return built.radius == radius && built.height == height && built.direction == direction
        && built.center == center;
}

} // namespace tk
