#pragma once
// A critically damped spring towards a target, without a speed limit. Stops
// exactly on the target when a step would pass it.

#include "platform/math/MathTypes.h"

namespace tk::math {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

} // namespace tk::math
