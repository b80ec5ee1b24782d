/*
 * Keeps start times and flags per worker slot in atomics, so that workers and a supervising thread
 * can share them without a lock. Start arms a slot, Supervise withdraws its continue flag when it
 * runs too long, and Pause shifts the start times.
 */
#include "build/WorkerTimers.h"

#include <algorithm>
#include <chrono>

std::int64_t SteadyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void WorkerTimers::Init(std::int32_t n) {
  count_ = std::max(1, n);
  timers_ = std::make_unique<TimerVars[]>(static_cast<std::size_t>(count_));
}

void WorkerTimers::Start(std::int32_t i) {
  TimerVars& t = (*this)[i];
  t.startMs.store(SteadyNowMs(), std::memory_order_relaxed);
  t.continueFlag.store(1, std::memory_order_relaxed);
  // Set last with release order, so a supervisor that sees the slot active also sees the new start
  // time.
  t.active.store(1, std::memory_order_release);
}

void WorkerTimers::Pause(bool pausing, std::int64_t nowMs) {
  if (pausing) {
    pauseMs_ = nowMs;
    for (std::int32_t i = 0; i < count_; ++i) {
      TimerVars& t = (*this)[i];
      t.wasActive = t.active.load(std::memory_order_acquire);
      t.active.store(0, std::memory_order_release);
    }
    return;
  }
  const std::int64_t span = nowMs - pauseMs_;
  for (std::int32_t i = 0; i < count_; ++i) {
    TimerVars& t = (*this)[i];
    // A start at 1000 with a pause from 4000 to 9000 becomes 6000, so the 3000 ms already used are
    // kept.
    if (t.wasActive != 0) t.startMs.fetch_add(span, std::memory_order_relaxed);
    t.active.store(t.wasActive, std::memory_order_release);
  }
}

void WorkerTimers::Supervise(std::int64_t nowMs, std::int64_t maxWaitMs) {
  const std::int64_t limitSeconds = maxWaitMs / 1000;
  for (std::int32_t i = 0; i < count_; ++i) {
    TimerVars& t = (*this)[i];
    if (t.active.load(std::memory_order_acquire) == 0) continue;
    // Whole seconds are compared: with a limit of 20000, a run of 20999 ms passes and one of 21000
    // ms times out.
    if ((nowMs - t.startMs.load(std::memory_order_relaxed)) / 1000 > limitSeconds) {
      t.continueFlag.store(0, std::memory_order_relaxed);
      t.active.store(0, std::memory_order_release);
    }
  }
}
