#pragma once
// The timer record of a worker. The run supervisor clears the continue flag when
// the worker exceeds its time-out; the worker's long loops read it without a lock.

#include <atomic>
#include <cstdint>

struct TimerVars {
  std::atomic<std::int32_t> continueFlag{1};  // 1 while the worker may go on
};
