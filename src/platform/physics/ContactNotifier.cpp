#include "platform/physics/ContactNotifier.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace tk::physics {

void ContactNotifier::Deliver(const std::vector<ContactTracker::Contact>& contacts)
{
    for (const auto& c : contacts)
        if (c.trigger && c.isNew)
            DeliverPair(c, Kind::Enter);
    for (const auto& c : contacts)
        if (c.trigger)
            DeliverPair(c, Kind::Stay);
    for (const auto& c : contacts)
        if (!c.trigger && c.isNew)
            DeliverPair(c, Kind::Begin);
}

void ContactNotifier::DeliverPair(const ContactTracker::Contact& c, Kind kind)
{
    DeliverSide(*c.a, *c.b, kind, c.point, c.normal, c.relativeSpeed);
    DeliverSide(*c.b, *c.a, kind, c.point, -c.normal, c.relativeSpeed);
}

void ContactNotifier::GatherReceivers(SceneObject& object)
{
    for (auto& component : object.components())
        receivers_.push_back(component.get());
}

void ContactNotifier::DeliverSide(ColliderRecord& receiver, ColliderRecord& other, Kind kind, Vec3 point,
    Vec3 normal, float relativeSpeed)
{
    // An earlier handler may have removed either collider.
    if (!receiver.ref || !other.ref)
        return;
    receivers_.clear();
    SceneObject& own = receiver.collider->sceneObject();
    GatherReceivers(own);
    if (receiver.body && receiver.body->ref && &receiver.body->rigidbody->sceneObject() != &own)
        GatherReceivers(receiver.body->rigidbody->sceneObject());

    Collision collision;
    if (kind == Kind::Begin) {
        collision.point = point;
        collision.normal = normal;
        collision.relativeSpeed = relativeSpeed;
    }
    for (auto& component : receivers_) {
        if (!other.ref)
            return;
        if (!component || !component->isActiveAndEnabled())
            continue;
        switch (kind) {
        case Kind::Enter: component->OnTriggerEnter(*other.collider); break;
        case Kind::Stay: component->OnTriggerStay(*other.collider); break;
        case Kind::Begin:
            collision.collider = other.collider;
            collision.rigidbody = other.body && other.body->ref ? other.body->rigidbody : nullptr;
            component->OnCollisionBegin(collision);
            break;
        }
    }
}

} // namespace tk::physics
