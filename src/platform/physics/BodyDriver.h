#pragma once
// Drives the Bullet side of each Rigidbody: builds its shape from its solid
// colliders, applies its settings, moves it from its transform before a step
// and writes it back after. Internal to src/platform/physics.

#include "platform/physics/BulletRecords.h"

namespace tk::physics {

class BodyDriver {
public:
    BodyDriver(btDiscreteDynamicsWorld& world, const Records& records) : world_(world), records_(records) { }

    void SetGravity(Vec3 gravity) { gravity_ = gravity; }
    // Builds the body's shape from its solids, then applies its settings.
    void Rebuild(BodyRecord& record);
    // Applies the Rigidbody's fields where they changed.
    void Apply(BodyRecord& record, float dt);
    // Before a step: settings, a written transform, accelerations.
    void Sync(BodyRecord& record, float dt);
    // After a step: frozen axes held, the pose written to the transform.
    void WriteBack(BodyRecord& record);

private:
    void MoveKinematic(BodyRecord& record, Vec3 position, Quat rotation, bool moved, float dt);

    btDiscreteDynamicsWorld& world_;
    const Records& records_;
    std::vector<ColliderRecord*> shapes_; // Rebuild's, of b.shapes
    Vec3 gravity_ { 0, 0, 0 };
};

} // namespace tk::physics
