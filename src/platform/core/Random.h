#pragma once
// One seeded random generator for the whole game.
//
// Rules the game relies on: an integer drawn from a to b excludes b; a real
// drawn from a to b includes both ends; a point in the unit ball is uniform
// inside it. The generator and the draws are our own so a seed gives the same
// sequence with every compiler and library.

#include <cstdint>

#include "platform/math/MathTypes.h"

namespace tk {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Real in [a, b] (or [b, a]).
    static float Range(float a, float b);
    // Real in [0, 1].
    static float Value();
    // Uniform point inside the unit ball.
    static Vec3 InsideUnitSphere();

    static uint64_t NextBits();
};

} // namespace tk
