#pragma once
// Axes of a rigid body that the simulation may not move or turn. Frozen axes
// are held exactly: the body's position or rotation on them only changes when
// the game writes the transform.

#include <cstdint>
#include <utility>

namespace tk {

enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

// Whether every axis of `axes` is frozen in `c`.
constexpr bool HasAll(RigidbodyConstraints c, RigidbodyConstraints axes) { return (c & axes) == axes; }

} // namespace tk

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<RigidbodyConstraints> {
    static constexpr bool FLAGS = true;
    static constexpr std::pair<const char*, int> values[] = {
        { "None", static_cast<int>(RigidbodyConstraints::None) },
        { "FreezePositionX", static_cast<int>(RigidbodyConstraints::FreezePositionX) },
        { "FreezePositionY", static_cast<int>(RigidbodyConstraints::FreezePositionY) },
        { "FreezePositionZ", static_cast<int>(RigidbodyConstraints::FreezePositionZ) },
        { "FreezeRotationX", static_cast<int>(RigidbodyConstraints::FreezeRotationX) },
        { "FreezeRotationY", static_cast<int>(RigidbodyConstraints::FreezeRotationY) },
        { "FreezeRotationZ", static_cast<int>(RigidbodyConstraints::FreezeRotationZ) },
        { "FreezePosition", static_cast<int>(RigidbodyConstraints::FreezePosition) },
        { "FreezeRotation", static_cast<int>(RigidbodyConstraints::FreezeRotation) },
        { "FreezeAll", static_cast<int>(RigidbodyConstraints::FreezeAll) },
    };
};
} // namespace tk::scene
