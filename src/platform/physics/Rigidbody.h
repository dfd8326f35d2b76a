#pragma once
// Rigidbody: puts its object (and the colliders on it and below it) under
// the physics simulation.
//
// A dynamic body falls under gravity, is pushed by what it touches, and its
// pose is written back to the transform after every physics step. A kinematic
// body follows its transform and pushes dynamic bodies, carrying what rests on
// it along by friction; it never falls asleep.
//
// Writing the transform of a dynamic body moves it there and keeps its
// velocity. The scene fields can be written directly; the setters below do
// the same and also wake the body.

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/physics/PhysicsId.h"
#include "platform/physics/RigidbodyConstraints.h"

class btRigidBody;

namespace tk {

class Rigidbody : public Component {
public:
    float mass = 1;
    // Each physics step of dt seconds divides the velocity by (1 + drag * dt);
    // angularDrag does the same to the spin.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints c);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;
    // Acts over the next physics step, like a force divided by the mass;
    // frozen axes filter it.
    void AddAcceleration(Vec3 acceleration);
    // Changes the velocity at once by impulse / mass; frozen axes filter it.
    void AddImpulse(Vec3 impulse);

    // Its name in the physics world while enabled there.
    BodyId physicsId() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    btRigidBody* SimulatedBody() const;

    BodyId id_;
    // While no world simulates it, the body keeps its own motion; the world
    // takes it over when it binds the body and hands it back when it lets go.
    Vec3 pendingVelocity_ { 0, 0, 0 };
    Vec3 acceleration_ { 0, 0, 0 }; // gathered for the next step
};

} // namespace tk
