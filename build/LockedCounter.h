#pragma once
// A count shared by the workers of one driver call. Every access is one atomic
// operation, so no two workers read or change it at once and none waits on a
// lock; the counter has its own cache line, so workers bumping it do not slow
// those reading the population fields beside it.

#include <atomic>
#include <cstdint>

class alignas(64) LockedCounter {
 public:
  std::int32_t Get() const { return value_.load(std::memory_order_acquire); }
  void Set(std::int32_t value) { value_.store(value, std::memory_order_release); }
  // Adds delta and returns the value it had before.
  std::int32_t FetchAdd(std::int32_t delta) { return value_.fetch_add(delta, std::memory_order_acq_rel); }

 private:
  std::atomic<std::int32_t> value_{0};
};
