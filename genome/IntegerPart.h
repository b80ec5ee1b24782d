#pragma once
// The integer part of a real that may come from a file: truncated toward zero,
// held within the 32-bit range, 0 for a value that is not a number.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t IntegerPart(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit));
}
