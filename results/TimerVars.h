#pragma once
// The timer record of a worker. The run supervisor clears the continue flag (and
// the active flag) when the worker's current member has run past the time-out;
// the worker's long loops read the continue flag without a lock.

#include <atomic>
#include <cstdint>

struct TimerVars {
  std::atomic<std::int32_t> continueFlag{1};  // 1 while the worker may go on
  std::atomic<std::int32_t> active{0};        // 1 while a member is being made or evaluated
  std::atomic<std::int64_t> startMs{0};       // steady-clock milliseconds when that member began
  std::int32_t wasActive = 0;                 // the active flag saved by a pause; the pausing thread's own
};
