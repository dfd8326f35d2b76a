#pragma once
// Easing curves for tweens: progress in [0, 1] to eased progress (which may
// overshoot for the Back and Elastic curves).

#include <utility>

namespace tk {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutCubic, InBack, OutBack, OutElastic, OutBounce, InOutSine };

float Eased(Ease ease, float t);

} // namespace tk

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<Ease> {
    static constexpr std::pair<const char*, int> values[] = {
        { "Linear", 0 }, { "InQuad", 1 }, { "OutQuad", 2 }, { "InOutQuad", 3 }, { "OutCubic", 4 }, { "InOutCubic", 5 },
        { "InBack", 6 }, { "OutBack", 7 }, { "OutElastic", 8 }, { "OutBounce", 9 }, { "InOutSine", 10 },
    };
};
} // namespace tk::scene
