#pragma once
// The names under which the physics world knows a collider and a body while
// they are enabled: a slot of the world's records and the generation that
// slot had when the record was made. Removing the record retires the
// generation, so an id kept after that tests as absent, even once the slot
// holds a new record for a new component (possibly at the old one's address).

#include <cstdint>

namespace tk {

template<typename Kind>
struct PhysicsId {
    uint32_t slot = 0;
    uint32_t generation = 0; // 0: no record
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const PhysicsId&, const PhysicsId&) = default;
};

using BodyId = PhysicsId<struct BodyKind>;
using ColliderId = PhysicsId<struct ColliderKind>;

} // namespace tk
