#pragma once
// How a driver deals its work items to worker threads.

#include <atomic>
#include <cstdint>

struct WorkerSlices {
  std::int32_t workers = 0;  // T = min(n, P)
  std::int32_t base = 0;     // K = max(1, n / P) items per worker
  std::int32_t extra = 0;    // R = n - K * T: the first R workers take one more
  std::int32_t first = 0;    // the first item of worker 0

  // The half-open range of worker t's items.
  std::int32_t Begin(std::int32_t t) const { return first + t * base + (t < extra ? t : extra); }
  std::int32_t End(std::int32_t t) const { return Begin(t) + base + (t < extra ? 1 : 0); }
};

// n items from `first` on, for at most `processes` workers (at least 1).
WorkerSlices SliceItems(std::int32_t n, std::int32_t processes, std::int32_t first = 0);

// The breeding workers for n members: min(P, min(P, n / 2) + 1 when n is odd).
std::int32_t BreedingWorkers(std::int32_t n, std::int32_t processes);

// Items first..end-1 handed out one at a time, each to whichever worker asks
// first. Items differ widely in the time they take, so a fixed share per worker
// leaves the fast workers idle while the slowest finishes; one worker still
// takes every item in order.
class SharedItems {
 public:
  SharedItems(std::int32_t first, std::int32_t end) : next_(first), end_(end) {}
  // The next item not yet taken; false when none is left.
  bool Take(std::int32_t& item) {
    item = next_.fetch_add(1, std::memory_order_relaxed);
    return item < end_;
  }

 private:
  std::atomic<std::int32_t> next_;
  std::int32_t end_;
};
