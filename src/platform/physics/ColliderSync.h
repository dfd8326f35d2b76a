#pragma once
// Keeps the Bullet side of each simulated collider in step with its
// component: takes it into its nearest body (as a solid of the body's shape,
// or a trigger that moves with it) or into the world as a static object,
// refreshes it when its transform or fields change, and takes it out again.
// Internal to src/platform/physics.

#include <unordered_map>
#include <vector>

#include "platform/physics/BulletRecords.h"

namespace tk::physics {

class ColliderSync {
public:
    using BodyIndex = std::unordered_map<const SceneObject*, BodyId>;

    // `bodyOnObject` names the simulated body on an object, if any.
    ColliderSync(btDiscreteDynamicsWorld& world, Records& records, const BodyIndex& bodyOnObject)
        : world_(world), records_(records), bodyOnObject_(bodyOnObject) { }

    // The record of the nearest simulated body at or above `t`.
    BodyRecord* NearestBody(const Transform& t) const;

    // Takes a waiting collider into the simulation, under its nearest body.
    void TakeIn(ColliderRecord& record);
    // Takes the collider out of the simulation; its record waits to be taken
    // in again, under the same id.
    void Detach(ColliderRecord& record);
    // Detaches the collider and destroys its record.
    void Drop(ColliderRecord& record);

    // Static colliders and triggers whose transform (or an ancestor's) was
    // written since the last call; adds to `retake` those that must be taken
    // in afresh.
    void SyncMoved(std::vector<ColliderId>& retake);
    // The solids of `bodies`, every step; adds to `retake` as SyncMoved does.
    void SyncSolids(const std::vector<BodyRecord*>& bodies, std::vector<ColliderId>& retake);

    // Bodies whose solids changed are rebuilt at the next flush (or step).
    void MarkShapeDirty(BodyRecord& body);
    // Whether some body's shape was marked dirty since the last call.
    bool TakeShapesDirty();

    // Takes every collider's own object out of the Bullet world, as the
    // world closes.
    void RemoveObjects();

private:
    bool Sync(ColliderRecord& record, BodyRecord* body);
    void AddOwnObject(ColliderRecord& record);
    void RemoveOwnObject(ColliderRecord& record);

    btDiscreteDynamicsWorld& world_;
    Records& records_;
    const BodyIndex& bodyOnObject_;
    // What is simulated, in arrival order, so every run does the same.
    std::vector<ColliderId> colliderList_;
    // The simulated records on an object, to find them from its transform;
    // an entry goes with the last of its records.
    std::unordered_map<const SceneObject*, std::vector<ColliderId>> collidersOnObject_;
    std::vector<Transform*> changed_; // SyncMoved's
    uint64_t nextSerial_ = 1;
    bool shapesDirty_ = false; // some body's shapeDirty is set
};

} // namespace tk::physics
