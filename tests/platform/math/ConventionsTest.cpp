/*
 * Checks the math conventions and the random numbers against known values. Rotations are judged by
 * the vectors they turn, by a quaternion product and by a round trip through Euler angles; random
 * draws are judged by their extremes and a mean over many samples. The random generator is shared
 * state, so its test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Random.h"
#include "platform/math/Conventions.h"

namespace tk::math {

TEST(Conventions, EulerAppliesZThenXThenYAndReadsBackInRange)
{
    // Yaw 90 turns forward (z) into right (x); pitch 90 turns forward into down.
    EXPECT_NEAR(glm::distance(FromEuler({ 0, 90, 0 }) * Vec3(0, 0, 1), Vec3(1, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(FromEuler({ 90, 0, 0 }) * Vec3(0, 0, 1), Vec3(0, -1, 0)), 0, 1e-5f);
    // Order: z first, then x, then y.
    Quat composed = AngleAxis(30, { 0, 1, 0 }) * AngleAxis(20, { 1, 0, 0 }) * AngleAxis(10, { 0, 0, 1 });
    // The dot product of two unit quaternions is 1 when they are equal. The product above applies
    // its rightmost factor first, and the angles are given as x, y, z.
    EXPECT_NEAR(glm::dot(FromEuler({ 20, 30, 10 }), composed), 1, 1e-5f);

    struct Row {
        Vec3 in, expected;
    };
    // Angles read back wrapped into [0, 360): -10 becomes 350 and 370 becomes 10.
    const Row rows[] = {
        { { 10, 20, 30 }, { 10, 20, 30 } },
        { { -10, -20, -30 }, { 350, 340, 330 } },
        { { 0, 370, 0 }, { 0, 10, 0 } },
        { { 45, 180, 270 }, { 45, 180, 270 } },
    };
    for (auto& row : rows) {
        Vec3 back = ToEuler(FromEuler(row.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            EXPECT_NEAR(back[i], row.expected[i], 1e-3f) << "row " << row.in.x << "," << row.in.y << "," << row.in.z;
        }
    }
}

TEST(Conventions, RoundingLerpAndAngle)
{
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0.
    const std::pair<float, int> halves[] = { { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { -0.5f, 0 }, { -1.5f, -2 }, { 2.6f, 3 } };
    for (auto [in, out] : halves)
        EXPECT_EQ(RoundToInt(in), out) << in;
    // The fraction is clamped to [0, 1], so 1.5 gives 10 and not 15.
    EXPECT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_NEAR(Angle({ 1, 0, 0 }, { 0, 0, -1 }), 90, 1e-4f);
    EXPECT_NEAR(Angle({ 1, 0, 0 }, { -1, 0, 0 }), 180, 1e-4f);
    // A zero vector has no direction and no length to divide by; the result is defined as 0.
    EXPECT_EQ(Angle({ 0, 0, 0 }, { 1, 0, 0 }), 0);
}

TEST(RandomNumbers, RangesFollowTheGameRulesAndSeedsRepeat)
{
    Random::InitState(7);
    int lo = 100, hi = -100;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(-2, 3);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 2); // b is excluded
    // Equal bounds return that bound, although the upper one is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);

    float rlo = 10, rhi = -10;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(1.0f, 2.0f);
        rlo = std::min(rlo, v);
        rhi = std::max(rhi, v);
    }
    EXPECT_GE(rlo, 1.0f);
    EXPECT_LE(rhi, 2.0f);

    // Uniform in the ball: |p|^3 is uniform on [0, 1], so its mean is 1/2.
    double cubes = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        Vec3 p = Random::InsideUnitSphere();
        float r = glm::length(p);
        ASSERT_LE(r, 1.0f);
        cubes += double(r) * r * r;
    }
    // One uniform draw spreads by about 0.289, so the mean of 40000 spreads by about 0.0014; the
    // tolerance is some seven times that.
    EXPECT_NEAR(cubes / n, 0.5, 0.01);

    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    float b = Random::Value();
    // The same seed must repeat the draws when they are made in the same order, first the integer,
    // then the float.
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::Value(), b);
}

} // namespace tk::math
