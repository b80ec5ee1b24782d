#pragma once
// Real-valued settings compare equal within 2^-23 unless stated otherwise.

#include <cmath>

inline constexpr double kSettingsRealTolerance = 1.1920928955078125e-7;  // 2^-23

inline bool RealsClose(double a, double b) { return std::fabs(a - b) < kSettingsRealTolerance; }
