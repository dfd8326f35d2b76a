#pragma once
// Turns Bullet's contact manifolds after a step into the pairs of colliders
// that touch, noting which pairs are new since the previous step.
// Internal to src/platform/physics.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/BulletRecords.h"

namespace tk::physics {

class ContactTracker {
public:
    struct Contact {
        ColliderId a; // the earlier arrival of the two
        ColliderId b;
        uint64_t serialA = 0, serialB = 0;
        Vec3 point { 0, 0, 0 };
        Vec3 normal { 0, 1, 0 }; // from b towards a
        float relativeSpeed = 0;
        bool trigger = false;
        bool isNew = false;
        uint32_t order = 0; // among this step's contact points
    };

    // The touching pairs, ordered by the serials of their colliders.
    const std::vector<Contact>& Update(btDispatcher& dispatcher, const Records& records);

private:
    using Key = std::pair<uint64_t, uint64_t>;
    std::vector<Key> previous_;
    std::vector<Key> scratch_;
    std::vector<Contact> contacts_;
};

} // namespace tk::physics
