#pragma once
// Conventions of space and numbers shared by the whole game.

#include "platform/math/MathTypes.h"

namespace tk::math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

// Rotation from Euler angles in degrees: about z first, then x, then y.
Quat FromEuler(Vec3 degrees);
// Euler angles of a rotation in the order above, each in [0, 360).
Vec3 ToEuler(Quat q);
// Rotation of `degrees` about `axis` (left-hand rule in our left-handed world).
Quat AngleAxis(float degrees, Vec3 axis);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float value);
float RoundHalfEven(float value);

float Clamp(float value, float lo, float hi);
float Clamp01(float value);
// Linear interpolation with `t` clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
// Inverse of Lerp, clamped; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

// Unsigned angle between two vectors in degrees, in [0, 180]; 0 if either is zero.
float Angle(Vec3 from, Vec3 to);

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

bool Approximately(float a, float b);

} // namespace tk::math
