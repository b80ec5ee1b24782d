#pragma once
// Process-wide counts of refused storage requests, one per array template.
// The memory monitor reads them and treats any failure as memory exhaustion;
// starting or ending a run resets both.

#include <atomic>
#include <cstdint>

extern std::atomic<std::int32_t> GPArrayErrorCount;
extern std::atomic<std::int32_t> GPArrayFErrorCount;

void ResetArrayErrorCounts() noexcept;
