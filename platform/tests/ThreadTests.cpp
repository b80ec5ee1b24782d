/*
 * Runs small bodies on Thread to check timed joining and the handing over of ownership by move.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/Event.h"

namespace platform {
namespace {

TEST(Thread, WaitForJoinsOnlyAFinishedThread) {
  Event release(true);
  std::atomic<bool> ran{false};
  Thread t([&] {
    release.Wait(kInfinite);
    ran = true;
  });
  EXPECT_TRUE(t.Joinable());
  // The body still waits for release, so the 20 ms run out and the thread stays joinable; Set lets
  // the second wait succeed.
  EXPECT_FALSE(t.WaitFor(20));
  EXPECT_TRUE(t.Joinable());
  release.Set();
  EXPECT_TRUE(t.WaitFor(10000));
  EXPECT_FALSE(t.Joinable());
  EXPECT_TRUE(ran);
  EXPECT_TRUE(t.WaitFor(0)) << "nothing left to wait for";
}

TEST(Thread, MovedThreadIsJoinedByItsNewOwner) {
  std::atomic<int> runs{0};
  Thread a([&] { ++runs; });
  Thread b = std::move(a);
  EXPECT_FALSE(a.Joinable());
  b = Thread([&] { ++runs; });  // joins the first body before taking the second
  b.Join();
  EXPECT_EQ(runs, 2);
  EXPECT_GE(Thread::HardwareConcurrency(), 1u);
}

}  // namespace
}  // namespace platform
