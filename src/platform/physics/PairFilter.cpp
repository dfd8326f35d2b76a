/*
 * Decides from layers, then from the object tags, whether a broadphase pair goes on to closer
 * collision tests.
 */
#include "platform/physics/PairFilter.h"

#include "platform/physics/BulletRecords.h"

namespace tk::physics {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const
{
    // Each side's mask must admit the other's group; one-sided consent is not enough.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b)
        return false;
    // Two empty body ids compare equal, so without the first test all colliders without a body
    // would count as parts of one.
    if (a->body && a->body == b->body)
        return false;
    if (a->trigger || b->trigger)
        return a->motion != Motion::Static || b->motion != Motion::Static;
    return a->motion == Motion::Dynamic || b->motion == Motion::Dynamic;
}

} // namespace tk::physics
