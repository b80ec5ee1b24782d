#pragma once
// How a settings dialog writes its working copy back: a value is stored only when
// it differs from the one in place, and every store marks the project modified
// once. The dialog never holds the project itself, only the settings it edits and
// the project's modified mark, so OK is the one place anything changes.

#include <functional>
#include <utility>

#include "platform/DateTime.h"

class SettingsWrite {
 public:
  explicit SettingsWrite(std::function<void()> markModified) : markModified_(std::move(markModified)) {}

  // Integers and flags compare exactly.
  template <class T>
  bool Store(T& target, const T& value) {
    if (target == value) return false;
    target = value;
    Mark();
    return true;
  }
  // Reals differ when unequal or unordered (a NaN never equals itself).
  bool StoreReal(double& target, double value);
  // Two date-times are equal when both are valid and lie within half a second.
  bool StoreTime(platform::DateTime& target, const platform::DateTime& value);

  void Mark() {
    ++stores_;
    if (markModified_) markModified_();
  }
  int Stores() const { return stores_; }

 private:
  std::function<void()> markModified_;
  int stores_ = 0;
};

// Both valid and less than half a second apart.
bool SameDateTime(const platform::DateTime& a, const platform::DateTime& b);
