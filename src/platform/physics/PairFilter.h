#pragma once
// Which pairs Bullet should even look at: layers that collide, never two
// parts of one body, triggers only with a body on at least one side, solids
// only with a dynamic body on at least one side. Internal to
// src/platform/physics.

#include <btBulletDynamicsCommon.h>

namespace tk::physics {

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

} // namespace tk::physics
