#pragma once
// What the physics world keeps per collider and per body on the Bullet side.
// Internal to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/ProjectSettings.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/MathTypes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RecordPool.h"
#include "platform/physics/Rigidbody.h"

namespace tk::physics {

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// The user pointer of every Bullet collision object we add.
struct ObjectTag {
    BodyId body;         // none for a static collider
    ColliderId collider; // none for a body's compound of solids
    Motion motion = Motion::Static;
    bool trigger = false;
};

// A collider from its OnEnable to its OnDisable. While `simulated` is false
// it waits to be taken in (at the next flush); the fields below that flag
// describe it in the simulation.
struct ColliderRecord {
    ColliderId id;
    Collider* collider = nullptr;
    Ref<Collider> ref;
    bool dead = false; // removed while notifications were being sent
    bool simulated = false;

    const SceneObject* owner = nullptr; // its object, as an index key
    uint64_t serial = 0; // order of arrival; orders notifications
    BodyId body;         // none when static
    bool trigger = false;
    int layer = 0;

    // Geometry as built, to notice changes. For a body's solid, position and
    // rotation are relative to the body; otherwise they are world values.
    ColliderShape shape;
    Vec3 scale { 1, 1, 1 };
    std::unique_ptr<btCollisionShape> btShape; // null for an empty hull

    // Static colliders and triggers have a collision object of their own;
    // a body's solid colliders are children of its compound.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    Vec3 position { 0, 0, 0 };
    Quat rotation { 1, 0, 0, 0 };
};

// A body from its OnEnable to its OnDisable; simulated from the first flush
// after that.
struct BodyRecord {
    BodyId id;
    Rigidbody* rigidbody = nullptr;
    Ref<Rigidbody> ref;
    bool dead = false; // removed while notifications were being sent
    bool simulated = false;

    const SceneObject* owner = nullptr; // its object, as an index key
    std::vector<ColliderId> solids;
    std::vector<ColliderId> triggers;
    // The solids that have a shape, in the order of the compound's children.
    std::vector<ColliderId> shapes;
    std::unique_ptr<btCompoundShape> compound; // when the body has more than one plain solid
    std::unique_ptr<btSphereShape> placeholder; // shape of a body without solids
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    bool inWorld = false;

    // What must be applied to Bullet whatever the fields say: the shape (its
    // solids changed), the mass properties (the inertia depends on the
    // shape), the body's own gravity (the world's changed, or Bullet reset
    // it), the damping (never applied yet).
    bool shapeDirty = true;
    bool massDirty = true;
    bool gravityDirty = true;
    bool dampingDirty = true;

    // Settings as applied to Bullet, to notice field writes.
    float mass = 0, drag = 0, angularDrag = 0, dampingStep = 0;
    bool useGravity = true, kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    int layer = 0;
    // Gathered by AddAcceleration for the next step.
    Vec3 acceleration { 0, 0, 0 };

    // Pose as last written to (or read from) the transform.
    Vec3 position { 0, 0, 0 };
    Quat rotation { 1, 0, 0, 0 };
    Vec3 velocityBeforeStep { 0, 0, 0 };
    // A kinematic body's motion between the frames that moved it.
    Vec3 kinematicVelocity { 0, 0, 0 };
    Vec3 kinematicSpin { 0, 0, 0 };
    std::optional<double> lastMoveTime; // of the last frame that moved it
};

// Every record of a world, by id.
struct Records {
    RecordPool<BodyRecord, BodyId> bodies;
    RecordPool<ColliderRecord, ColliderId> colliders;
};

// The broadphase filter of a layer: its own bit, and the layers it collides
// with.
inline int FilterGroup(int layer) { return static_cast<int>(1u << (layer & 31)); }
inline int FilterMask(int layer) { return static_cast<int>(ProjectSettings::Get().CollisionMask(layer & 31).value); }

// Most colliders sit on root objects, whose world pose is their local one.
inline void WorldPose(const Transform& t, Vec3& position, Quat& rotation)
{
    if (t.parent()) {
        position = t.position();
        rotation = t.rotation();
    } else {
        position = t.localPosition();
        rotation = t.localRotation();
    }
}

inline Vec3 WorldScale(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }

inline btVector3 ToBt(Vec3 v) { return { v.x, v.y, v.z }; }
inline Vec3 FromBt(const btVector3& v) { return { v.x(), v.y(), v.z() }; }
inline btQuaternion ToBt(Quat q) { return { q.x, q.y, q.z, q.w }; }
inline Quat FromBt(const btQuaternion& q) { return { q.w(), q.x(), q.y(), q.z() }; }
inline btTransform MakeTransform(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// A Bullet shape for `shape` under the world `scale`; null for a hull without
// points.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, Vec3 scale);

// The collider a contact or hit on `object` belongs to; `childIndex` names
// the child of a compound.
ColliderRecord* ResolveCollider(const Records& records, const btCollisionObject* object, int childIndex);

} // namespace tk::physics
