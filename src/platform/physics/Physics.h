#pragma once
// Scene queries against the physics world: ray casts and sphere casts that
// see only the layers of a mask and can pass through triggers. They see the
// world as of the last physics step, plus colliders added since.

#include "platform/core/ProjectSettings.h"
#include "platform/math/MathTypes.h"

namespace tk {

class Collider;

struct RaycastHit {
    Vec3 point { 0, 0, 0 };
    Vec3 normal { 0, 0, 0 };
    float distance = 0;
    Collider* collider = nullptr;
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    // The nearest collider on a layer of `mask` that the ray from `origin`
    // along `direction` meets within `maxDistance`. `hit` may be null.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
        QueryTriggers triggers = QueryTriggers::Collide);
    // The same for a sphere of `radius` swept from `origin`; colliders the
    // sphere already overlaps at the start are not reported.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
        LayerMask mask, QueryTriggers triggers = QueryTriggers::Collide);
};

} // namespace tk
