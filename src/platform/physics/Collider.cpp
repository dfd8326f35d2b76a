/*
 * Ties a collider's enabled time to its record in the current physics world, if there is one.
 * Refresh only marks the transform changed, which is what ColliderSync::SyncMoved picks up.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk {

void Collider::OnEnable()
{
    if (PhysicsWorld::HasCurrent())
        id_ = PhysicsWorld::Current().AddCollider(*this);
}

void Collider::Refresh() { transform().MarkChanged(); }

Rigidbody* Collider::attachedRigidbody() const
{
    return PhysicsWorld::HasCurrent() ? PhysicsWorld::Current().AttachedBody(id_) : nullptr;
}

void Collider::OnDisable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().RemoveCollider(id_);
}

} // namespace tk
