/*
 * Holds a body's settings and passes motion on to the simulation. While the world has a Bullet
 * body for id_, velocity and impulses go to it directly; otherwise they collect in
 * pendingVelocity_. Accelerations go to the world's record as soon as one exists, even before its
 * Bullet body does, and wait in acceleration_ until OnEnable if there is none.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <utility>

#include "platform/physics/BulletRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(Rigidbody)
{
    type.Field("mass", &Rigidbody::mass).Range(1e-4, 1e6);
    type.Field("drag", &Rigidbody::drag).Range(0, 1e6);
    type.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e6);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("constraints", &Rigidbody::constraints);
}

btRigidBody* Rigidbody::SimulatedBody() const
{
    return PhysicsWorld::HasCurrent() ? PhysicsWorld::Current().SimulatedBody(id_) : nullptr;
}

namespace {
void Wake(btRigidBody* body)
{
    // The argument forces waking even for static and kinematic bodies, which activate() otherwise
    // leaves alone.
    if (body)
        body->activate(true);
}
} // namespace

void Rigidbody::SetUseGravity(bool on)
{
    useGravity = on;
    Wake(SimulatedBody());
}

void Rigidbody::SetKinematic(bool kinematic)
{
    isKinematic = kinematic;
    Wake(SimulatedBody());
}

void Rigidbody::SetConstraints(RigidbodyConstraints c)
{
    constraints = c;
    Wake(SimulatedBody());
}

Vec3 Rigidbody::Velocity() const
{
    if (btRigidBody* body = SimulatedBody())
        return physics::FromBt(body->getLinearVelocity());
    return pendingVelocity_;
}

Vec3 Rigidbody::AngularVelocity() const
{
    if (btRigidBody* body = SimulatedBody())
        return physics::FromBt(body->getAngularVelocity());
    // Unlike linear velocity, spin is not stored here while there is no simulated body.
    return Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 velocity)
{
    if (btRigidBody* body = SimulatedBody()) {
        body->setLinearVelocity(physics::ToBt(velocity));
        Wake(body);
    } else {
        // Also reached when the world releases a body: it removes the record before handing back
        // the velocity, so the lookup finds nothing and the value is kept here.
        pendingVelocity_ = velocity;
    }
}

void Rigidbody::AddAcceleration(Vec3 acceleration)
{
    if (!PhysicsWorld::HasCurrent() || !PhysicsWorld::Current().AddAcceleration(id_, acceleration))
        acceleration_ += acceleration;
}

void Rigidbody::AddImpulse(Vec3 impulse)
{
    if (btRigidBody* body = SimulatedBody()) {
        if (!body->isKinematicObject()) {
            body->applyCentralImpulse(physics::ToBt(impulse));
            Wake(body);
        }
    } else if (!isKinematic) {
        // An impulse changes velocity by impulse / mass: 10 on a mass of 2 adds 5. The floor keeps
        // a zero mass from dividing by zero.
        pendingVelocity_ += impulse / std::max(mass, 1e-4f);
    }
}

void Rigidbody::OnEnable()
{
    if (!PhysicsWorld::HasCurrent())
        return;
    PhysicsWorld& world = PhysicsWorld::Current();
    id_ = world.AddBody(*this);
    // The exchange empties the store as it hands it over, so enabling again does not apply the
    // same acceleration twice.
    if (acceleration_ != Vec3(0))
        world.AddAcceleration(id_, std::exchange(acceleration_, Vec3(0)));
}

// The id stays until the world lets go of the body, which waits while
// contact notifications are being sent.
void Rigidbody::OnDisable()
{
    if (PhysicsWorld::HasCurrent())
        PhysicsWorld::Current().RemoveBody(id_);
}

} // namespace tk
