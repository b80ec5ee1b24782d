/*
 * Computes worker counts and item shares, treating a process count below 1 as 1.
 */
#include "build/WorkerSlices.h"

#include <algorithm>

WorkerSlices SliceItems(std::int32_t n, std::int32_t processes, std::int32_t first) {
  WorkerSlices s;
  const std::int32_t p = std::max(1, processes);
  s.first = first;
  if (n < 1) return s;
  s.workers = std::min(n, p);
  s.base = std::max(1, n / p);
  // 10 items on 4 processes give base 2 and extra 2, so shares of 3, 3, 2 and 2.
  s.extra = n - s.base * s.workers;
  return s;
}

std::int32_t BreedingWorkers(std::int32_t n, std::int32_t processes) {
  const std::int32_t p = std::max(1, processes);
  // 5 members on 8 processes give min(8, 2) + 1 = 3 workers.
  return std::min(p, std::min(p, n / 2) + (n % 2 != 0 ? 1 : 0));
}
