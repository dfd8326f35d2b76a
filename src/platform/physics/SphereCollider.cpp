/*
 * Registers the sphere's fields, copies them into a ColliderShape and compares them with an
 * earlier one.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/ColliderFields.h"

namespace tk {

TK_COMPONENT(SphereCollider)
{
    DescribeColliderFields(type);
    type.Field("radius", &SphereCollider::radius).Range(0, 1e5);
}

ColliderShape SphereCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

bool SphereCollider::SameShape(const ColliderShape& built) const
{
    // Exact comparison without the kind, so `built` must come from a sphere.
    return built.radius == radius && built.center == center;
}

} // namespace tk
