/*
 * Stores a value only when it differs from the target, and marks the project on each store.
 */
#include "app/dialogs/SettingsWrite.h"

#include <cmath>

namespace {
// Date values count days, so this is 0.5 / 86400.
constexpr double kHalfSecondInDays = 5.787037037037037e-6;
}

bool SameDateTime(const platform::DateTime& a, const platform::DateTime& b) {
  return a.GetStatus() == platform::DateTime::Valid && b.GetStatus() == platform::DateTime::Valid &&
         std::fabs(a.Value() - b.Value()) < kHalfSecondInDays;
}

bool SettingsWrite::StoreReal(double& target, double value) {
  if (target == value) return false;  // false for NaN on either side: stored
  target = value;
  Mark();
  return true;
}

bool SettingsWrite::StoreTime(platform::DateTime& target, const platform::DateTime& value) {
  // Two unset times do not count as equal, so they are stored again.
  if (SameDateTime(target, value)) return false;
  target = value;
  Mark();
  return true;
}
