/*
 * Describes a convex hull by a pointer to its points and a version number, so a change of points
 * is noticed without comparing them.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/ColliderFields.h"

namespace tk {

TK_COMPONENT(MeshCollider)
{
    DescribeColliderFields(type);
}

void MeshCollider::SetHullPoints(std::vector<Vec3> points)
{
    points_ = std::move(points);
    ++version_;
}

ColliderShape MeshCollider::Shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Hull;
    s.center = center;
    // Lent, not copied: the pointer is good only while this collider lives.
    s.points = &points_;
    s.pointsVersion = version_;
    return s;
}

bool MeshCollider::SameShape(const ColliderShape& built) const
{
    return built.pointsVersion == version_ && built.center == center;
}

} // namespace tk
