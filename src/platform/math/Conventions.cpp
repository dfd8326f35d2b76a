#include "platform/math/Conventions.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include <glm/geometric.hpp>

namespace tk::math {

Quat AngleAxis(float degrees, Vec3 axis)
{
    return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quat FromEuler(Vec3 degrees)
{
    // Applied z, then x, then y: q = qy * qx * qz.
    Quat qx = glm::angleAxis(degrees.x * DEG2RAD, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(degrees.y * DEG2RAD, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(degrees.z * DEG2RAD, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (wrapped >= 360.0f)
        wrapped -= 360.0f;
    return wrapped;
}

Vec3 ToEuler(Quat q)
{
    q = glm::normalize(q);
    // Rotation matrix of R = Ry * Rx * Rz; its element m[2][1] (row 1, column 2)
    // is -sin(x). Solve for x first, then y and z.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float sinX = 2.0f * (w * x - y * z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::abs(sinX) > 0.99999f) {
        // Gimbal lock: put the whole remaining rotation into y.
        ex = std::copysign(PI / 2, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {WrapDegrees(ex * RAD2DEG), WrapDegrees(ey * RAD2DEG), WrapDegrees(ez * RAD2DEG)};
}

float RoundHalfEven(float value)
{
    // nearbyint follows the current rounding mode; the game relies on the
    // default (to nearest, ties to even), so set it explicitly if someone changed it.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    return std::nearbyint(value);
}

int RoundToInt(float value) { return static_cast<int>(RoundHalfEven(value)); }

float Clamp(float value, float lo, float hi) { return std::clamp(value, lo, hi); }
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + std::copysign(maxDelta, target - current);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta)
{
    Vec3 delta = target - current;
    float distance = glm::length(delta);
    if (distance <= maxDelta || distance == 0)
        return target;
    return current + delta / distance * maxDelta;
}

float Angle(Vec3 from, Vec3 to)
{
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f)
        return 0;
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * RAD2DEG;
}

bool Approximately(float a, float b)
{
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

} // namespace tk::math
