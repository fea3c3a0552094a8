#pragma once
// Pi and its relatives, once. The game rounds pi to single precision in
// most places; each name says which rounding it carries.

inline constexpr double pi = 3.141592653589793;
inline constexpr double twoPi = 6.283185307179586;

inline constexpr float piSingle = 3.1415927f;
inline constexpr float twoPiSingle = 6.2831855f;
inline constexpr float halfPiSingle = 1.5707964f;
// 180 / pi, itself rounded to single precision.
inline constexpr float radiansToDegreesSingle = 57.295776f;
// 180 / pi with pi rounded to single precision, in double.
inline constexpr double radiansToDegreesOfPiSingle = 180.0 / static_cast<double>(piSingle);
