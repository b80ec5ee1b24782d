/*
 * Checks how a queue of trade orders resizes and that it reuses its slots without allocating.
 */
#include <gtest/gtest.h>

#include "core/GPQueueF.h"
#include "platform/Allocation.h"
#include "results/TradeOrder.h"

namespace {

using platform::ScopedAllocationRule;

TEST(GPQueueF, SetSizeKeepsSlotsAndClipsIndices) {
  GPQueueF<TradeOrder> q;
  TradeOrder order;
  order.price = 61.25;
  q.Push(order);
  q.SetSize(25);
  EXPECT_EQ(q.capacity, 25);
  EXPECT_EQ(q.Front().price, 61.25);
  EXPECT_EQ(q.items[5].signalStep, -1);  // new slots hold default orders
  q.SetSize(0);
  EXPECT_EQ(q.items, nullptr);
  EXPECT_EQ(q.back, -1);
}

TEST(GPQueueF, SteadyStatePushPopNeverAllocates) {
  GPQueueF<TradeOrder> q;
  TradeOrder order;
  for (int i = 0; i < 5; ++i) q.Push(order);
  // The rule starts after the first five pushes, which may allocate; from here the queue only
  // swings between 5 and 6 orders.
  ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());
  for (int i = 0; i < 1000; ++i) {
    q.Push(order);
    q.Pop();
  }
  EXPECT_EQ(q.error, 0);
  EXPECT_EQ(q.Count(), 5);
}

}  // namespace
