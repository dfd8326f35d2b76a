#include "platform/physics/Collider.h"

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk {

void Collider::OnEnable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().AddCollider(*this);
}

void Collider::Refresh() { transform().MarkChanged(); }

void Collider::OnDisable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().RemoveCollider(*this);
}

} // namespace tk
