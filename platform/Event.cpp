#include "platform/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

namespace detail {
struct EventWaiter {
  std::condition_variable wake;
};

// One entry of an event's list of sleeping waiters.
struct EventWaitLink {
  EventWaitLink* prev = nullptr;
  EventWaitLink* next = nullptr;
  EventWaiter* waiter = nullptr;
};
}  // namespace detail

namespace {
// Constant-initialised, so events with static storage can use it at any time.
std::mutex eventMutex;

enum class Take { Kind, Always };  // consume per the event's kind, or clear it in any case
}  // namespace

struct EventAccess {
  using WaitLink = detail::EventWaitLink;

  // The state under the mutex; only these writers change set_.
  static void Store(Event& e, bool value) { e.set_.store(value, std::memory_order_release); }
  static bool Loaded(const Event& e) { return e.set_.load(std::memory_order_relaxed); }

  static void Consume(Event& e, Take take) {
    if (take == Take::Always || !e.manualReset_) Store(e, false);
  }

  static void Attach(Event& e, WaitLink& link) {
    link.prev = nullptr;
    link.next = e.waiters_;
    if (e.waiters_ != nullptr) e.waiters_->prev = &link;
    e.waiters_ = &link;
  }

  static void Detach(Event& e, WaitLink& link) {
    if (link.prev != nullptr) {
      link.prev->next = link.next;
    } else {
      e.waiters_ = link.next;
    }
    if (link.next != nullptr) link.next->prev = link.prev;
  }

  // Every sleeper of the event re-tests its condition; the first to get the
  // mutex consumes an auto-reset event, the others find it clear and sleep on.
  static void WakeWaiters(const Event& e) {
    for (WaitLink* l = e.waiters_; l != nullptr; l = l->next) l->waiter->wake.notify_one();
  }
};

namespace {

// Tests the events under the mutex and consumes what the wait takes.
// Returns the index for "any", 0 for "all", or kWaitTimeout.
int TryTake(std::span<Event* const> events, bool waitAll, Take take) {
  if (waitAll) {
    for (Event* e : events) {
      if (!EventAccess::Loaded(*e)) return kWaitTimeout;
    }
    for (Event* e : events) EventAccess::Consume(*e, take);
    return 0;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (EventAccess::Loaded(*events[i])) {
      EventAccess::Consume(*events[i], take);
      return static_cast<int>(i);
    }
  }
  return kWaitTimeout;
}

int WaitLocked(std::span<Event* const> events, bool waitAll, std::uint32_t timeoutMs, Take take) {
  using Clock = std::chrono::steady_clock;
  const bool unlimited = timeoutMs == kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(unlimited ? 0 : timeoutMs);

  // The links are made before the mutex is taken; a single event needs no heap.
  detail::EventWaiter waiter;
  detail::EventWaitLink single;
  std::vector<detail::EventWaitLink> many;
  std::span<detail::EventWaitLink> links(&single, 1);
  if (events.size() > 1) {
    many.resize(events.size());
    links = many;
  }

  std::unique_lock lock(eventMutex);
  int result = TryTake(events, waitAll, take);
  if (result != kWaitTimeout || timeoutMs == 0) return result;

  for (std::size_t i = 0; i < events.size(); ++i) {
    links[i].waiter = &waiter;
    EventAccess::Attach(*events[i], links[i]);
  }
  for (;;) {
    bool timedOut = false;
    if (unlimited) {
      waiter.wake.wait(lock);
    } else {
      timedOut = waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout;
    }
    result = TryTake(events, waitAll, take);
    if (result != kWaitTimeout || timedOut) break;
  }
  for (std::size_t i = 0; i < events.size(); ++i) EventAccess::Detach(*events[i], links[i]);
  return result;
}

WaitResult WaitOne(Event& event, std::uint32_t timeoutMs, Take take) {
  // Lock-free answers: a clear event probed with no time-out, and a set manual-reset
  // event that the wait leaves set. Both are states the event really had.
  const bool set = event.IsSet();
  if (!set && timeoutMs == 0) return WaitResult::Timeout;
  if (set && take == Take::Kind && event.IsManualReset()) return WaitResult::Signaled;

  Event* const one[] = {&event};
  return WaitLocked(one, false, timeoutMs, take) == 0 ? WaitResult::Signaled : WaitResult::Timeout;
}

}  // namespace

Event::Event(bool manualReset, bool initiallySet) : set_(initiallySet), manualReset_(manualReset) {}

void Event::Set() {
  std::lock_guard lock(eventMutex);
  EventAccess::Store(*this, true);
  EventAccess::WakeWaiters(*this);
}

void Event::Reset() {
  std::lock_guard lock(eventMutex);
  EventAccess::Store(*this, false);
}

WaitResult Event::Wait(std::uint32_t timeoutMs) { return WaitOne(*this, timeoutMs, Take::Kind); }

WaitResult Event::WaitAndReset(std::uint32_t timeoutMs) { return WaitOne(*this, timeoutMs, Take::Always); }

int WaitForEvents(std::span<Event* const> events, bool waitAll, std::uint32_t timeoutMs) {
  if (events.empty()) return kWaitFailed;
  for (Event* e : events) {
    if (e == nullptr) return kWaitFailed;
  }
  return WaitLocked(events, waitAll, timeoutMs, Take::Kind);
}

}  // namespace platform
