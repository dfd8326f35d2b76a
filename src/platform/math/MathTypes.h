#pragma once
// The game's numbers: single-precision vectors and quaternions from GLM, and
// the conventions every part of the game shares.
//
// World axes: x right, y up, z forward along the track (left-handed). Euler
// angles are in degrees and applied z first, then x, then y.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace tk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    // Channel by channel (a tint).
    friend constexpr Color operator*(const Color& x, const Color& y) { return { x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a }; }
};

} // namespace tk
