/*
 * Defines the two refusal counters and zeroes them in separate atomic stores.
 */
#include "core/GPArrayErrors.h"

std::atomic<std::int32_t> GPArrayErrorCount{0};
std::atomic<std::int32_t> GPArrayFErrorCount{0};

void ResetArrayErrorCounts() noexcept {
  GPArrayErrorCount.store(0);
  GPArrayFErrorCount.store(0);
}
