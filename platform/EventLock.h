#pragma once
// Holds an event that serves as a lock: set means free. Taking it waits for the
// event and clears it in one step; releasing it sets the event again.

#include <cstdint>

#include "platform/Event.h"

namespace platform {

class EventLock {
 public:
  // Waits at most timeoutMs (0 only tries); Held() tells whether the lock was taken.
  explicit EventLock(Event& lock, std::uint32_t timeoutMs = kInfinite);
  ~EventLock() { Release(); }

  EventLock(const EventLock&) = delete;
  EventLock& operator=(const EventLock&) = delete;

  bool Held() const { return held_; }
  explicit operator bool() const { return held_; }

  // Sets the event now when it is held; later calls and the destructor do nothing.
  void Release();

 private:
  Event& lock_;
  bool held_;
};

}  // namespace platform
