#pragma once
// The convex hull of a set of points (a mesh's vertices), in local space.
// A hull without points collides with nothing.

#include <vector>

#include "platform/physics/Collider.h"

namespace tk {

class MeshCollider : public Collider {
public:
    void SetHullPoints(std::vector<Vec3> points);
    const std::vector<Vec3>& hullPoints() const { return points_; }
    ColliderShape Shape() const override;
    bool SameShape(const ColliderShape& built) const override;

private:
    std::vector<Vec3> points_;
    uint32_t version_ = 0;
};

} // namespace tk
