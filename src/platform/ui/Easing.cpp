/*
 * Maps a tween's progress to its eased value with one closed formula per curve, without state.
 * Input outside [0, 1] is clamped first, so a late tween rests on its end value.
 */
#include "platform/ui/Easing.h"

#include <algorithm>
#include <cmath>

namespace tk {

float Eased(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float BACK = 1.70158f;
    constexpr float PI = 3.14159265f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    // Dips below zero first: t = 0.5 gives about -0.088. OutBack is the same curve mirrored, about
    // 1.088 there.
    case Ease::InBack: return (BACK + 1) * t * t * t - BACK * t * t;
    case Ease::OutBack: return 1 + (BACK + 1) * std::pow(t - 1, 3.0f) + BACK * std::pow(t - 1, 2.0f);
    case Ease::OutElastic:
        // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
        if (t == 0 || t == 1)
            return t;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * PI / 3)) + 1;
    case Ease::OutBounce: {
        constexpr float N = 7.5625f, D = 2.75f;
        if (t < 1 / D)
            return N * t * t;
        // A parabola with its low point `top` at middle / D. Neighbouring arcs meet at 1: at t = 2
        // / D the second gives 0.25 + 0.75.
        auto arc = [&](float middle, float top) { float u = t - middle / D; return N * u * u + top; };
        if (t < 2 / D)
            return arc(1.5f, 0.75f);
        if (t < 2.5f / D)
            return arc(2.25f, 0.9375f);
        return arc(2.625f, 0.984375f);
    }
    case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
    }
    return t;
}

} // namespace tk
