/*
 * Combines a processor check made once with a switch that can change at run time.
 */
#include "rules/WideLanes.h"

#include <atomic>

namespace indicators {
namespace {

bool ProcessorHasWideLanes() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}

std::atomic<bool>& Wanted() {
  // Built on first use, so static initializers elsewhere can already call in.
  static std::atomic<bool> wanted{true};
  return wanted;
}

}  // namespace

bool WideLanesOn() {
  static const bool has = ProcessorHasWideLanes();
  // Relaxed order suffices: the flag publishes no other data.
  return has && Wanted().load(std::memory_order_relaxed);
}

void UseWideLanes(bool on) { Wanted().store(on, std::memory_order_relaxed); }

}  // namespace indicators
