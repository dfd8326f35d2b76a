#pragma once
// The Bullet side of PhysicsWorld. Internal to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/BodyDriver.h"
#include "platform/physics/BulletRecords.h"
#include "platform/physics/ContactNotifier.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk {

struct PhysicsWorld::State {
    physics::PairFilter filter; // outlives the world that points at it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher { &config };
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world { &dispatcher, &broadphase, &solver, &config };

    std::unordered_map<const Collider*, std::unique_ptr<physics::ColliderRecord>> colliders;
    std::unordered_map<const Rigidbody*, std::unique_ptr<physics::BodyRecord>> bodies;
    // Iteration order: arrival order, so every run does the same.
    std::vector<physics::ColliderRecord*> colliderList;
    std::vector<physics::BodyRecord*> bodyList;

    std::vector<Transform*> changed;
    std::unordered_map<const SceneObject*, std::vector<physics::ColliderRecord*>> collidersOnObject;
    std::unordered_map<const SceneObject*, physics::BodyRecord*> bodyOnObject;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<Ref<Rigidbody>> pendingBodies;
    // Removed while notifications were being sent; by key, since dropping a
    // body drops its colliders too.
    std::vector<const Collider*> deadColliders;
    std::vector<const Rigidbody*> deadBodies;

    physics::BodyDriver driver { world };
    physics::ContactTracker contacts;
    physics::ContactNotifier notifier;
    uint64_t nextSerial = 1;
    bool dispatching = false;
};

} // namespace tk
