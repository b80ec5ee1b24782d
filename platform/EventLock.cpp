/*
 * Takes the event through WaitAndReset on construction and sets it again at most once.
 */
#include "platform/EventLock.h"

namespace platform {

EventLock::EventLock(Event& lock, std::uint32_t timeoutMs)
    : lock_(lock), held_(lock.WaitAndReset(timeoutMs) == WaitResult::Signaled) {}

void EventLock::Release() {
  if (!held_) return;
  held_ = false;
  lock_.Set();
}

}  // namespace platform
