/*
 * Turns the contacts of a step into component callbacks, in three passes over the list so that one
 * kind is finished before the next begins. Each contact is told to both sides. Handlers may
 * destroy or disable what is still to be notified, so references are tested again before each
 * call. The receiver list is a shared member, so Deliver must not be called again from a handler.
 */
#include "platform/physics/ContactNotifier.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace tk::physics {

void ContactNotifier::Deliver(const std::vector<ContactTracker::Contact>& contacts)
{
    // A new trigger contact gets an enter here and a stay in the next pass, in the same step. A
    // solid contact is told only when new.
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
    DeliverSide(c.a, c.b, kind, c.point, c.normal, c.relativeSpeed);
    // The stored normal points towards a, so b gets it reversed.
    DeliverSide(c.b, c.a, kind, c.point, -c.normal, c.relativeSpeed);
}

void ContactNotifier::GatherReceivers(SceneObject& object)
{
    for (auto& component : object.components())
        receivers_.push_back(component.get());
}

void ContactNotifier::DeliverSide(ColliderId receiverId, ColliderId otherId, Kind kind, Vec3 point, Vec3 normal,
    float relativeSpeed)
{
    // Records stay while notifications are sent (removals wait), but an
    // earlier handler may have destroyed either collider.
    const ColliderRecord* receiver = records_.colliders.Find(receiverId);
    const ColliderRecord* other = records_.colliders.Find(otherId);
    if (!receiver || !other || !receiver->ref || !other->ref)
        return;
    // The components are copied into references first, since a handler may add or remove some
    // during the calls.
    receivers_.clear();
    SceneObject& own = receiver->collider->sceneObject();
    GatherReceivers(own);
    const BodyRecord* body = records_.bodies.Find(receiver->body);
    // A collider on a child object also notifies the body's object; the comparison keeps a shared
    // object from being told twice.
    if (body && body->ref && &body->rigidbody->sceneObject() != &own)
        GatherReceivers(body->rigidbody->sceneObject());

    Collision collision;
    if (kind == Kind::Begin) {
        collision.point = point;
        collision.normal = normal;
        collision.relativeSpeed = relativeSpeed;
    }
    for (auto& component : receivers_) {
        // Losing the other collider ends the delivery, while a lost or disabled receiver is merely
        // skipped.
        if (!other->ref)
            return;
        if (!component || !component->isActiveAndEnabled())
            continue;
        switch (kind) {
        case Kind::Enter: component->OnTriggerEnter(*other->collider); break;
        case Kind::Stay: component->OnTriggerStay(*other->collider); break;
        case Kind::Begin: {
            // The other body is looked up for each receiver, as an earlier handler may have
            // destroyed it; the collision then carries null.
            const BodyRecord* otherBody = records_.bodies.Find(other->body);
            collision.collider = other->collider;
            collision.rigidbody = otherBody && otherBody->ref ? otherBody->rigidbody : nullptr;
            component->OnCollisionBegin(collision);
            break;
        }
        }
    }
}

} // namespace tk::physics
