#pragma once
// BrokenPlane: a plane that drops away once the runner touches it.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Rigidbody;
}

namespace tk::game {

class BrokenPlane : public Component {
public:
    // Kinematic and without gravity until the plane breaks.
    Ref<Rigidbody> brokenPlaneRigidbody;

    void OnTriggerEnter(Collider& other) override;
};

} // namespace tk::game
