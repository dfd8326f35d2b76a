#pragma once
// Sends the contact notifications of one physics step to the components of
// the objects involved. Internal to src/platform/physics.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactTracker.h"

namespace tk::physics {

class ContactNotifier {
public:
    explicit ContactNotifier(const Records& records) : records_(records) { }

    // Trigger enters, then trigger stays, then collision begins.
    void Deliver(const std::vector<ContactTracker::Contact>& contacts);

private:
    enum class Kind { Enter, Stay, Begin };
    void DeliverPair(const ContactTracker::Contact& contact, Kind kind);
    void DeliverSide(ColliderId receiver, ColliderId other, Kind kind, Vec3 point, Vec3 normal, float relativeSpeed);
    void GatherReceivers(SceneObject& object);

    const Records& records_;
    std::vector<Ref<Component>> receivers_;
};

} // namespace tk::physics
