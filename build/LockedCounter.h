#pragma once
// A count shared by the workers of one driver call: every access holds the
// counter's own lock, so no two workers read or change it at once.

#include <cstdint>
#include <mutex>

class LockedCounter {
 public:
  std::int32_t Get() const {
    std::lock_guard hold(lock_);
    return value_;
  }
  void Set(std::int32_t value) {
    std::lock_guard hold(lock_);
    value_ = value;
  }
  // Adds delta and returns the value it had before.
  std::int32_t FetchAdd(std::int32_t delta) {
    std::lock_guard hold(lock_);
    const std::int32_t before = value_;
    value_ += delta;
    return before;
  }

 private:
  mutable std::mutex lock_;
  std::int32_t value_ = 0;
};
