#pragma once
// Collider: the base of every collision volume on a scene object.
//
// A collider whose object (or an ancestor) carries a Rigidbody moves with that
// body; every solid collider of one body forms a single compound. A collider
// with no body anywhere above it is static, and moving its transform moves
// it. Trigger colliders never push anything: they only report what enters and
// stays inside them. Sizes scale with the object's world scale.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/physics/PhysicsId.h"

namespace tk {

class Rigidbody;

// The geometry a collider describes, in the collider's local space (before
// the world scale). The physics world turns it into a simulation shape.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Hull };
    Kind kind = Kind::Box;
    Vec3 center { 0, 0, 0 };
    Vec3 size { 1, 1, 1 };   // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2;        // capsule, end to end
    int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr; // hull
    uint32_t pointsVersion = 0;                // hull; changes with the points
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center { 0, 0, 0 };

    virtual ColliderShape Shape() const = 0;
    // Whether `built` still describes this collider (checked every step, so
    // kept cheap).
    virtual bool SameShape(const ColliderShape& built) const = 0;

    // Static colliders are reread only when their transform is written (or
    // their object's layer is set). After writing a static collider's fields
    // (size, centre, trigger flag) at run time, call Refresh.
    void Refresh();

    // The body this collider moves with, or null for a static collider. Known
    // once the physics world has taken the collider in (at its next step or
    // query).
    Rigidbody* attachedRigidbody() const;

    // Its name in the physics world while enabled there.
    ColliderId physicsId() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    ColliderId id_;
};

} // namespace tk
