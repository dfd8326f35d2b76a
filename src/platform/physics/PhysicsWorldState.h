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

    physics::Records records;
    // What is simulated, in arrival order, so every run does the same.
    std::vector<ColliderId> colliderList;
    std::vector<BodyId> bodyList;

    std::vector<Transform*> changed;
    std::vector<physics::BodyRecord*> stepBodies; // Simulate's, of bodyList
    // The simulated records on an object, to find them from its transform;
    // an entry goes with the last of its records.
    std::unordered_map<const SceneObject*, std::vector<ColliderId>> collidersOnObject;
    std::unordered_map<const SceneObject*, BodyId> bodyOnObject;
    // Waiting to be taken in at the next flush.
    std::vector<ColliderId> pendingColliders;
    std::vector<BodyId> pendingBodies;
    // Removed while notifications were being sent, to drop at the next flush.
    std::vector<ColliderId> deadColliders;
    std::vector<BodyId> deadBodies;

    physics::BodyDriver driver { world, records };
    physics::ContactTracker contacts;
    physics::ContactNotifier notifier { records };
    uint64_t nextSerial = 1;
    bool shapesDirty = false; // some body's shapeDirty is set
    bool dispatching = false;
};

} // namespace tk
