/*
 * Keeps an optional seed counter behind a mutex, so workers drawing at the same time get different
 * values: base 7 yields 7, 8, 9.
 */
#include "build/WorkerSeeds.h"

#include <mutex>

namespace {
std::mutex seedMutex;
std::optional<std::uint32_t> nextSeed;
}  // namespace

void SetFixedWorkerSeed(std::optional<std::uint32_t> base) {
  std::lock_guard<std::mutex> lock(seedMutex);
  nextSeed = base;
}

std::optional<std::uint32_t> NextFixedWorkerSeed() {
  std::lock_guard<std::mutex> lock(seedMutex);
  if (!nextSeed) return std::nullopt;
  return (*nextSeed)++;
}
