#pragma once
// The ranges that the scene description's built-in values take: what an
// object's transform, a colour and an animation can sensibly hold. A number
// outside them is refused where it is read, with its pointer, like a declared
// field's range; single-precision range alone lets 1.8e19 through.

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/scene/DecodeContext.h"

namespace tk::scene {

namespace rules {

// Whether x lies in [min, max], the bounds taken in x's own type (so a float
// field's 0.01 passes a 0.01 bound).
template<typename V>
bool Within(V x, double min, double max)
{
    return x >= static_cast<V>(min) && x <= static_cast<V>(max);
}

inline std::string Number(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

inline std::string Describe(double min, double max) { return "a value from " + Number(min) + " to " + Number(max); }

} // namespace rules

struct ValueRange {
    double min;
    double max;
};

namespace limits {
// World units: the track is built at run time, a file places things near it.
inline constexpr ValueRange POSITION { -1e6, 1e6 };
// Euler degrees: ten turns either way covers every authored spin.
inline constexpr ValueRange ROTATION { -3600, 3600 };
inline constexpr ValueRange SCALE { -1e4, 1e4 };
// Colour channels and alpha are fractions of full intensity.
inline constexpr ValueRange CHANNEL { 0, 1 };
// Seconds within an animator state.
inline constexpr ValueRange ANIMATION_TIME { 0, 3600 };
} // namespace limits

// True when each of the `count` numbers lies in `range`; otherwise an error
// at the first one outside it.
inline bool CheckRange(const float* values, size_t count, ValueRange range, DecodeContext& ctx)
{
    for (size_t i = 0; i < count; ++i) {
        if (rules::Within(values[i], range.min, range.max))
            continue;
        const std::string what = "expected " + rules::Describe(range.min, range.max);
        if (count > 1) {
            DecodeContext::Scope scope(ctx, i);
            ctx.Error(what);
        } else {
            ctx.Error(what);
        }
        return false;
    }
    return true;
}

} // namespace tk::scene
