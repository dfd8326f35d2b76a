/*
 * Advances a damped spring by one step; the caller keeps velocity between calls.
 */
#include "platform/math/SmoothDamp.h"

#include <algorithm>

namespace tk::math {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime)
{
    float s = std::max(0.0001f, smoothTime);
    float omega = 2 / s;
    float x = omega * deltaTime;
    // Approximates exp(-x): at x = 1 it gives 1 / 2.715, about 0.368.
    float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    Vec3 result = target + (change + temp) * k;
    // Positive when the result lies beyond the target as seen from current.
    if (glm::dot(target - current, result - target) > 0) {
        result = target;
        velocity = Vec3(0);
    }
    return result;
}

} // namespace tk::math
