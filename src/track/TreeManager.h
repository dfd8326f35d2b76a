#pragma once
// TreeManager: an endless forest from a fixed set of scenery blocks. When the
// camera passes the block behind the front one, the rearmost block jumps
// ahead of the front.

#include <vector>

#include "flow/Scenery.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tk::game {

class TreeManager : public Component, public Scenery {
public:
    static constexpr float BLOCK_SIZE = 900;

    std::vector<Ref<Transform>> Trees;
    Ref<Transform> cameraTransform;

    // The first three blocks back to z = 0, 900, 1800 (x and y kept).
    void Reset();
    void ResetForRun() override { Reset(); }

    // Views of Trees by world z, stable for equal z.
    Transform* First() const;
    Transform* Second() const;
    Transform* Last() const;

    void OnCreate() override;
    void OnFrame() override;

private:
    // Live blocks by z, ascending or descending; equal z keep their order in
    // Trees. Valid until the next call.
    const std::vector<Transform*>& Sorted(bool ascending) const;

    mutable std::vector<Transform*> sorted_;
};

} // namespace tk::game
