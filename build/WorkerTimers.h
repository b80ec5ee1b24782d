#pragma once
// The timers of the worker slots of a population, their pause bookkeeping and
// the supervision that times out a worker's member.

#include <cstdint>
#include <memory>

#include "results/TimerVars.h"

// Milliseconds of a steady clock: the time base of the worker timers.
std::int64_t SteadyNowMs();

class WorkerTimers {
 public:
  // max(1, n) records in their initial state. No worker may be running.
  void Init(std::int32_t n);
  std::int32_t Count() const { return count_; }
  TimerVars& operator[](std::int32_t i) { return timers_[static_cast<std::size_t>(i)]; }

  // Marks the start of a member on slot i: start now, active, may go on.
  void Start(std::int32_t i);
  void Stop(std::int32_t i) { (*this)[i].active.store(0, std::memory_order_release); }

  // Pausing: every timer remembers whether it was active and becomes inactive.
  // Resuming: the timers that were active get the paused time added to their
  // start and become active again.
  void Pause(bool pausing, std::int64_t nowMs);

  // The run supervisor's check: every active timer whose running time in whole
  // seconds exceeds maxWaitMs / 1000 loses its continue and active flags.
  void Supervise(std::int64_t nowMs, std::int64_t maxWaitMs);

 private:
  std::unique_ptr<TimerVars[]> timers_;
  std::int32_t count_ = 0;
  std::int64_t pauseMs_ = 0;
};
