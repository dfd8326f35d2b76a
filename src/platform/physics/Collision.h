#pragma once
// What a component learns when a solid contact begins. Seen from the object
// that receives it: `collider` and `rigidbody` are the other side, `normal`
// points from the other side towards the receiver.

#include "platform/math/MathTypes.h"

namespace tk {

class Collider;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // null when the other side is static
    Vec3 point { 0, 0, 0 };
    Vec3 normal { 0, 1, 0 };
    // Speed of the two bodies relative to each other just before the step.
    float relativeSpeed = 0;
};

} // namespace tk
