#pragma once
// A capsule centred on `center` along one local axis (`direction` 0 x, 1 y,
// 2 z); `height` runs from tip to tip and is never less than 2 * radius.

#include "platform/physics/Collider.h"

namespace tk {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    ColliderShape Shape() const override;
    bool SameShape(const ColliderShape& built) const override;
};

} // namespace tk
