#pragma once
// The names scene files give the camera's clear flags.

#include <utility>

#include "platform/core/Camera.h"

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<const char*, int> values[] = {
        { "Skybox", 1 }, { "SolidColor", 2 }, { "Depth", 3 }, { "Nothing", 4 },
    };
};
} // namespace tk::scene

