/*
 * Answers from two number ranges and a list of single metrics.
 */
#include "data/SettingsMetricDirection.h"

#include <algorithm>
#include <array>

bool SettingsMetricLowerIsBetter(std::int32_t metric) {
  // The size must match the entries: a spare element would be 0 and make metric 0 count as
  // lower-is-better.
  static constexpr std::array<std::int32_t, 22> kLowerIsBetter = {5,  8,  13, 14, 15, 18, 19, 29, 30, 37, 41,
                                                                  42, 43, 45, 46, 49, 50, 52, 55, 57, 58, 113};
  if (metric >= 67 && metric <= 83) return true;
  if (metric == 97 || metric == 98) return true;
  return std::find(kLowerIsBetter.begin(), kLowerIsBetter.end(), metric) != kLowerIsBetter.end();
}
