#pragma once
// How a driver deals its work items to worker threads.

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
