#pragma once
// Events with the semantics the run threads rely on: a manual-reset event stays
// set until reset and releases every waiter; an auto-reset event releases exactly
// one waiter and clears itself in the same step.
//
// All event state changes happen under one process-wide mutex, which is what lets
// a wait for several events consume them together. Waiters register with the
// events they wait for and sleep on their own condition variable; Set wakes only
// the waiters of that event. Tests of a single event's state take no lock, so the
// cancel-event polls of the hot loops stay cheap.

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/Timeout.h"

namespace platform {

enum class WaitResult { Signaled, Timeout };

// Results of WaitForEvents besides the index of a signalled event.
inline constexpr int kWaitTimeout = -1;
inline constexpr int kWaitFailed = -2;  // no events, or a null entry

namespace detail {
struct EventWaitLink;
}

class Event {
 public:
  // Manual-reset and not set, so that arrays can construct their elements.
  Event() : Event(true, false) {}
  explicit Event(bool manualReset, bool initiallySet = false);
  ~Event() = default;

  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) = delete;
  Event& operator=(Event&&) = delete;

  void Set();
  void Reset();
  // Tests the state without consuming an auto-reset event.
  bool IsSet() const { return set_.load(std::memory_order_acquire); }
  bool IsManualReset() const { return manualReset_; }

  // Waits until the event is set; consumes it when it is auto-reset.
  WaitResult Wait(std::uint32_t timeoutMs);
  // Waits until the event is set and clears it in the same step, whatever its
  // kind: the way to take an event that serves as a lock. A separate wait and
  // reset would let two waiters of a manual-reset event both pass.
  WaitResult WaitAndReset(std::uint32_t timeoutMs);

 private:
  friend struct EventAccess;

  std::atomic<bool> set_;
  const bool manualReset_;
  detail::EventWaitLink* waiters_ = nullptr;  // guarded by the process-wide event mutex
};

// Waits for any (lowest signalled index) or all (result 0) of the events.
// Waiting for all consumes the auto-reset events only when every event is set
// at the same moment. Returns kWaitTimeout when the time ran out.
int WaitForEvents(std::span<Event* const> events, bool waitAll, std::uint32_t timeoutMs);

}  // namespace platform
