#pragma once
// PhysicsWorld: the rigid-body simulation of the scene, as a system of the
// frame loop. Each physics step it
//   1. takes in colliders and bodies enabled since the last step and lets go
//      of those disabled,
//   2. copies changed transforms (and field changes) into the simulation,
//   3. simulates the step,
//   4. writes the poses of dynamic bodies back to their transforms, holding
//      frozen axes exactly,
//   5. sends contact notifications, in this order: every trigger enter, every
//      trigger stay, every collision begin. Each goes to the components of
//      both objects (and of the bodies' objects), the pair's earlier arrival
//      first. Colliders and bodies that a handler adds, removes or disables
//      leave the simulation untouched until the notifications are over.
//
// Layers collide as the project's collision matrix says. There is one world
// at a time.

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/math/MathTypes.h"
#include "platform/physics/PhysicsId.h"

class btRigidBody;

namespace tk {

class Collider;
class Rigidbody;

namespace physics {
struct BodyRecord;
}

class PhysicsWorld : public EngineSystem {
public:
    static constexpr float DEFAULT_GRAVITY = -9.81f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();
    static bool HasCurrent();

    void Simulate(float dt) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);

    // Called by the components themselves when enabled and disabled. The id
    // names the component here until it is removed; removing by an id that
    // is already stale does nothing.
    ColliderId AddCollider(Collider& collider);
    void RemoveCollider(ColliderId id);
    BodyId AddBody(Rigidbody& body);
    void RemoveBody(BodyId id);

    // What the components ask of the world. A stale id, or one the world has
    // not taken in yet, has no body.
    Rigidbody* AttachedBody(ColliderId id) const;
    btRigidBody* SimulatedBody(BodyId id) const;
    // Gathers an acceleration for the body's next step; false for a stale id.
    bool AddAcceleration(BodyId id, Vec3 acceleration);

    // Takes in what was enabled or disabled since the last step (queries do
    // this first). Does nothing while notifications are being sent.
    void FlushChanges();

    struct State;

private:
    friend class Physics; // casts against the Bullet world

    void DropBody(physics::BodyRecord& record);
    void ReleaseBody(physics::BodyRecord& record);
    void TakeInBody(physics::BodyRecord& record);

    std::unique_ptr<State> state_;
    Vec3 gravity_ { 0, DEFAULT_GRAVITY, 0 };
};

} // namespace tk
