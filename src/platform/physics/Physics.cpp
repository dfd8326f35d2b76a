/*
 * Answers ray and sphere casts against the Bullet world of the current PhysicsWorld. Both take the
 * same path: CastSegment checks and normalizes the request, FlushChanges takes in pending changes,
 * Bullet runs the test with a filtering callback, and Report fills in the hit. Filtering happens
 * twice, on whole objects in needsCollision and on the collider of each candidate hit in Take,
 * because one object can carry several colliders.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/PhysicsWorldState.h"

namespace tk {

using physics::ColliderRecord;
using physics::FromBt;
using physics::ObjectTag;
using physics::ToBt;

namespace {

// Casts go no further than this, so an infinite distance stays finite.
constexpr float MAX_CAST_DISTANCE = 1e6f;

// What a query may hit: live colliders on a layer of the mask, triggers only
// when asked for.
struct QueryFilter {
    const physics::Records& records;
    LayerMask mask;
    bool ignoreTriggers;

    // Null counts as refused, so the result of a lookup can be passed straight in.
    bool Accepts(const ColliderRecord* r) const
    {
        return r && !r->dead && r->ref && mask.Contains(r->layer) && !(ignoreTriggers && r->trigger);
    }
    // A coarse test: a body passes as soon as one of its shapes does. If only one of two shapes is
    // on the mask, the ray may still meet the other, which Take then refuses.
    bool AcceptsObject(const btCollisionObject* object) const
    {
        auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (!tag)
            return false;
        if (tag->collider)
            return Accepts(records.colliders.Find(tag->collider));
        const physics::BodyRecord* body = records.bodies.Find(tag->body);
        if (!body)
            return false;
        for (ColliderId id : body->shapes)
            if (Accepts(records.colliders.Find(id)))
                return true;
        return false;
    }
};

// Bullet's closest-hit callback `Base`, seeing only what the filter accepts
// and naming the collider it hit.
template<typename Base>
struct FilteredCallback : Base {
    FilteredCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : Base(from, to)
        , filter(f)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.AcceptsObject(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    template<typename Result>
    btScalar Take(Result& result, const btCollisionObject* object, bool normalInWorldSpace, bool skip)
    {
        // For a compound shape Bullet puts the child's index in m_triangleIndex; without shape
        // info there is no child to name, hence -1.
        int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* r = physics::ResolveCollider(filter.records, object, child);
        // Handing back the closest fraction unchanged leaves the search range as it was, so a
        // refused hit does not hide what lies behind it.
        if (skip || !filter.Accepts(r))
            return this->m_closestHitFraction;
        // Set together with the base's own record of the hit, so the collider and the reported
        // point and normal stay those of the same hit.
        hit = r->collider;
        return Base::addSingleResult(result, normalInWorldSpace);
    }
    QueryFilter filter;
    Collider* hit = nullptr; // of the closest hit so far
};

struct RayCallback : FilteredCallback<btCollisionWorld::ClosestRayResultCallback> {
    using FilteredCallback::FilteredCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        return Take(result, result.m_collisionObject, normalInWorldSpace, false);
    }
};

struct SweepCallback : FilteredCallback<btCollisionWorld::ClosestConvexResultCallback> {
    using FilteredCallback::FilteredCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Bullet reports what the sphere overlaps at its start as a hit at
        // zero; a cast only reports what it runs into.
        return Take(result, result.m_hitCollisionObject, normalInWorldSpace, result.m_hitFraction <= 0);
    }
};

// The unit direction and length of a cast, or false when there is nothing
// to cast.
bool CastSegment(Vec3 direction, float maxDistance, Vec3& unit, float& length)
{
    float size = glm::length(direction);
    // The negated comparisons also turn away NaN, which a plain <= 0 would let through. Testing
    // for a world here lets the casts call Current() afterwards.
    if (!(size > 0) || !(maxDistance > 0) || !PhysicsWorld::HasCurrent())
        return false;
    unit = direction / size;
    length = std::min(maxDistance, MAX_CAST_DISTANCE);
    return true;
}

template<typename Callback>
bool Report(const Callback& callback, float length, RaycastHit* hit)
{
    // On a miss the caller's hit is left untouched.
    if (!callback.hasHit() || !callback.hit)
        return false;
    if (hit) {
        hit->point = FromBt(callback.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(callback.m_hitNormalWorld));
        // The fraction runs from 0 to 1 along the cast: 0.25 of a length of 20 gives 5. For a
        // sphere this is how far its center travels, not the distance to the point touched.
        hit->distance = callback.m_closestHitFraction * length;
        hit->collider = callback.hit;
    }
    return true;
}

} // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
    QueryTriggers triggers)
{
    Vec3 unit;
    float length;
    if (!CastSegment(direction, maxDistance, unit, length))
        return false;
    PhysicsWorld& world = PhysicsWorld::Current();
    // Does nothing while notifications are being sent, so a cast from a handler does not see
    // colliders added meanwhile; those removed meanwhile are refused by their dead mark.
    world.FlushChanges();
    btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
    RayCallback callback(from, to, { world.state_->records, mask, triggers == QueryTriggers::Ignore });
    world.state_->world.rayTest(from, to, callback);
    return Report(callback, length, hit);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
    LayerMask mask, QueryTriggers triggers)
{
    Vec3 unit;
    float length;
    if (!CastSegment(direction, maxDistance, unit, length) || !(radius > 0))
        return false;
    PhysicsWorld& world = PhysicsWorld::Current();
    world.FlushChanges();
    // Lives on the stack, which is enough because the sweep uses it only during the call.
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
    SweepCallback callback(from.getOrigin(), to.getOrigin(), { world.state_->records, mask, triggers == QueryTriggers::Ignore });
    world.state_->world.convexSweepTest(&sphere, from, to, callback);
    return Report(callback, length, hit);
}

} // namespace tk
