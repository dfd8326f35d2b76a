#pragma once
// A sphere centred on `center`. Under a non-uniform scale the largest axis
// scale applies.

#include "platform/physics/Collider.h"

namespace tk {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape Shape() const override;
    bool SameShape(const ColliderShape& built) const override;
};

} // namespace tk
