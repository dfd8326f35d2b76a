#pragma once
// A box centred on `center` with edge lengths `size` (local space).

#include "platform/physics/Collider.h"

namespace tk {

class BoxCollider : public Collider {
public:
    Vec3 size { 1, 1, 1 };
    ColliderShape Shape() const override;
    bool SameShape(const ColliderShape& built) const override;
};

} // namespace tk
