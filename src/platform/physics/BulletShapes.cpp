/*
 * Translates between collider descriptions and Bullet. BuildShape applies the world scale to local
 * geometry and leaves the centre for its callers to place. ResolveCollider goes the other way,
 * from a Bullet object to a collider record, through the tag in its user pointer.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/BulletRecords.h"

namespace tk::physics {

namespace {
// Bullet misbehaves with degenerate shapes; a zero-sized collider becomes a
// sliver instead.
constexpr float MIN_EXTENT = 1e-4f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
} // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, Vec3 scale)
{
    const Vec3 s = glm::abs(scale);
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 half = glm::max(glm::abs(shape.size) * s * 0.5f, Vec3(MIN_EXTENT));
        return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ColliderShape::Kind::Sphere: {
        float r = std::max(std::fabs(shape.radius) * std::max({ s.x, s.y, s.z }), MIN_EXTENT);
        return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(shape.direction, 0, 2);
        // The radius takes the larger scale of the two axes across the capsule. Radius 0.5 and
        // height 2 along y at scale (1, 3, 1) give r 0.5, length 6 and cylinder 5, as Bullet adds
        // the caps itself.
        float across = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
        float r = std::max(std::fabs(shape.radius) * across, MIN_EXTENT);
        float length = std::fabs(shape.height) * s[axis];
        float cylinder = std::max(length - 2 * r, 0.0f);
        if (axis == 0)
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2)
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Kind::Hull: {
        if (!shape.points || shape.points->empty())
            return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale keeps its sign here, since a hull can differ from its mirror image. The bounds
        // wait for the last point.
        for (const Vec3& p : *shape.points)
            hull->addPoint(ToBt(p * scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    }
    return nullptr;
}

ColliderRecord* ResolveCollider(const Records& records, const btCollisionObject* object, int childIndex)
{
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag)
        return nullptr;
    // A trigger on a body carries both ids, so the collider must be looked at first.
    if (tag->collider)
        return records.colliders.Find(tag->collider);
    const BodyRecord* body = records.bodies.Find(tag->body);
    if (!body || body->shapes.empty())
        return nullptr;
    const auto& shapes = body->shapes;
    // With one shape the index is ignored; one out of range means the first.
    if (shapes.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(shapes.size()))
        return records.colliders.Find(shapes.front());
    return records.colliders.Find(shapes[childIndex]);
}

} // namespace tk::physics
