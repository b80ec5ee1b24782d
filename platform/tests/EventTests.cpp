/*
 * Covers Event, waits over several events, and EventLock, which uses an event as a lock. A
 * successful wait clears an auto-reset event and leaves a manual-reset one set, and most checks
 * here come down to who consumed which signal. The first tests run in one thread with zero or
 * short waits. The later ones use threads, with short sleeps that give waiters time to block and a
 * long limit on the main thread's waits.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/EventLock.h"
#include "platform/Thread.h"

namespace platform {
namespace {

constexpr std::uint32_t kLongWait = 10000;  // only reached when a test is failing

TEST(Event, KindDecidesWhetherAWaitConsumes) {
  struct Case {
    bool manualReset;
    // What a second zero wait gives after a single Set: the signal is still there with manual
    // reset, already used up with auto reset.
    WaitResult secondProbe;
  };
  for (const Case c : {Case{true, WaitResult::Signaled}, Case{false, WaitResult::Timeout}}) {
    SCOPED_TRACE(c.manualReset ? "manual-reset" : "auto-reset");
    Event e(c.manualReset);
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
    e.Set();
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.IsSet()) << "IsSet must not consume";
    EXPECT_EQ(e.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(e.Wait(0), c.secondProbe);
    e.Set();
    e.Reset();
    EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
  }
  EXPECT_TRUE(Event(false, true).IsSet());
  EXPECT_TRUE(Event().IsManualReset());
  EXPECT_FALSE(Event().IsSet());
}

TEST(Event, TimedWaitOnClearEventTimesOut) {
  Event e(true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(e.Wait(30), WaitResult::Timeout);
  // Only the lower bound is checked, since a busy machine may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  Event* const one[] = {&e};
  EXPECT_EQ(WaitForEvents(one, false, 20), kWaitTimeout);
}

TEST(Event, WaitAnyTakesLowestSignalledIndex) {
  Event a(false), b(false), c(true);
  Event* const events[] = {&a, &b, &c};
  EXPECT_EQ(WaitForEvents(events, false, 0), kWaitTimeout);
  c.Set();
  b.Set();
  // c was set first, but the lower index decides, so b is returned and only b is consumed.
  EXPECT_EQ(WaitForEvents(events, false, 0), 1);
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(c.IsSet());
  // With b cleared by the wait before, c is the lowest one set.
  EXPECT_EQ(WaitForEvents(events, false, 0), 2);
  EXPECT_TRUE(c.IsSet()) << "manual-reset event stays set";
  // An empty list is an error, reported apart from a timeout.
  EXPECT_EQ(WaitForEvents({}, false, 0), kWaitFailed);
}

TEST(Event, WaitAllConsumesOnlyWhenEverySignalled) {
  Event a(false), b(false), m(true);
  Event* const events[] = {&a, &b, &m};
  a.Set();
  m.Set();
  EXPECT_EQ(WaitForEvents(events, true, 0), kWaitTimeout);
  EXPECT_TRUE(a.IsSet()) << "a partial wait-all must leave the events alone";
  b.Set();
  // A successful wait-all returns 0; it clears the auto-reset a and b together and leaves m set.
  EXPECT_EQ(WaitForEvents(events, true, 0), 0);
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(m.IsSet());
}

TEST(Event, SetFromAnotherThreadWakesWaiters) {
  // Declared before the threads that refer to them, so they are destroyed after those threads.
  Event single(false), first(true), second(false), done(true);
  std::atomic<int> result{-100};
  Thread any([&] { EXPECT_EQ(single.Wait(kInfinite), WaitResult::Signaled); });
  Thread all([&] {
    Event* const events[] = {&first, &second};
    result = WaitForEvents(events, true, kInfinite);
    done.Set();
  });
  // Lets both threads block first. An earlier Set would not be lost, as the event stays set until
  // a wait consumes it.
  SleepMs(20);
  single.Set();
  EXPECT_TRUE(any.WaitFor(kLongWait));
  EXPECT_FALSE(single.IsSet()) << "the woken waiter consumed the auto-reset event";

  first.Set();
  EXPECT_EQ(done.Wait(50), WaitResult::Timeout) << "wait-all woke with one event missing";
  second.Set();
  EXPECT_EQ(done.Wait(kLongWait), WaitResult::Signaled);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(second.IsSet());
  EXPECT_TRUE(all.WaitFor(kLongWait));
}

TEST(Event, AutoResetSetReleasesExactlyOneWaiter) {
  Event gate(false);
  Event finished[3] = {Event(false), Event(false), Event(false)};
  std::vector<Thread> waiters;
  for (Event& f : finished) {
    waiters.emplace_back([&gate, &f] {
      gate.Wait(kInfinite);
      f.Set();
    });
  }
  Event* const ends[] = {&finished[0], &finished[1], &finished[2]};
  // Each round opens the gate once, takes one finished signal and then expects no second one
  // within 50 ms.
  for (int released = 0; released < 3; ++released) {
    SleepMs(20);  // let the waiters sleep on the gate
    gate.Set();
    EXPECT_GE(WaitForEvents(ends, false, kLongWait), 0);
    EXPECT_EQ(WaitForEvents(ends, false, 50), kWaitTimeout) << "one Set released two waiters";
  }
}

TEST(EventLock, ExcludesHoldersOfAManualResetLock) {
  // Set means free. Taking the lock has to clear even a manual-reset event, which a plain Wait
  // would leave set for the next thread.
  Event lock(true, true);
  long counter = 0;  // deliberately unsynchronised: the lock is the only guard
  std::vector<Thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        EventLock held(lock);
        const long seen = counter;
        // Yielding between the read and the write back widens the gap in which a second holder
        // would lose an update.
        if (i % 100 == 0) std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  // Destroying the Thread objects must wait for the threads to end, or counter would be read too
  // early. 4 * 2000 = 8000.
  threads.clear();
  EXPECT_EQ(counter, 8000);
  EXPECT_TRUE(lock.IsSet());
}

TEST(EventLock, ProbeFailsWhileHeldAndReleaseFrees) {
  Event lock(false, true);
  {
    EventLock outer(lock);
    ASSERT_TRUE(outer.Held());
    EXPECT_FALSE(EventLock(lock, 0).Held());
    EXPECT_FALSE(EventLock(lock, 20)) << "bounded wait on a held lock";
    outer.Release();
    EXPECT_TRUE(lock.IsSet());
    // At the end of the block again is destroyed before outer. It frees the lock, and outer,
    // already released, has nothing left to free.
    EventLock again(lock, 0);
    EXPECT_TRUE(again.Held());
  }
  EXPECT_TRUE(lock.IsSet()) << "a lock released early is not set twice by mistake, nor left taken";
}

}  // namespace
}  // namespace platform
