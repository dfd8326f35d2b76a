#pragma once
// The Bullet side of PhysicsWorld. Internal to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/BodyDriver.h"
#include "platform/physics/BulletRecords.h"
#include "platform/physics/ColliderSync.h"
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

    physics::Records records;
    // What is simulated, in arrival order, so every run does the same.
    std::vector<BodyId> bodyList;

    std::vector<physics::BodyRecord*> stepBodies; // Simulate's, of bodyList
    // The simulated body on an object, to find it from its transform.
    physics::ColliderSync::BodyIndex bodyOnObject;
    physics::ColliderSync colliders { world, records, bodyOnObject };
    // Waiting to be taken in at the next flush.
    std::vector<ColliderId> pendingColliders;
    std::vector<BodyId> pendingBodies;
    // Removed while notifications were being sent, to drop at the next flush.
    std::vector<ColliderId> deadColliders;
    std::vector<BodyId> deadBodies;

    physics::BodyDriver driver { world, records };
    physics::ContactTracker contacts;
    physics::ContactNotifier notifier { records };
    bool dispatching = false;
};

} // namespace tk
