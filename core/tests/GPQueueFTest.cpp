/*
 * Pins where the queue keeps its records by reading its public indices: front is the oldest
 * record, back the newest, and an emptied queue has 0 and -1. Pops leave dead slots before front.
 * A later pop or push reclaims them by moving the live records to index 0.
 */
#include <gtest/gtest.h>

#include "core/GPQueueF.h"
#include "platform/Allocation.h"

namespace {

using platform::ScopedAllocationRule;

TEST(GPQueueF, FirstPushAllocatesTenAndStoresAtZero) {
  GPQueueF<int> q;
  EXPECT_TRUE(q.IsEmpty());
  q.Push(5);
  EXPECT_EQ(q.capacity, 10);
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, 0);
  EXPECT_EQ(q.Front(), 5);
}

TEST(GPQueueF, ElevenPopsCompactTenDoNot) {
  GPQueueF<int> q;
  for (int i = 0; i < 15; ++i) q.Push(i);
  for (int i = 0; i < 10; ++i) q.Pop();
  EXPECT_EQ(q.front, 10);
  EXPECT_EQ(q.Front(), 10);
  // Eleven dead slots trigger the move: records 11 to 14 land at indices 0 to 3.
  q.Pop();
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, 3);
  EXPECT_EQ(q.Front(), 11);
}

TEST(GPQueueF, PoppingLastRecordResetsIndicesAndEmptyPopDoesNothing) {
  GPQueueF<int> q;
  q.Push(1);
  q.Push(2);
  q.Pop();
  q.Pop();
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, -1);
  q.Pop();
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, -1);
}

TEST(GPQueueF, PushOntoFullBlockWithDeadSlotsCompactsWithoutGrowing) {
  GPQueueF<int> q;
  for (int i = 0; i < 10; ++i) q.Push(i);
  for (int i = 0; i < 3; ++i) q.Pop();
  int* block = q.items;
  // Back is at 9, the block's end, so records 3 to 9 move to 0 to 6 first.
  q.Push(10);
  EXPECT_EQ(q.items, block);
  EXPECT_EQ(q.capacity, 10);
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, 7);
  EXPECT_EQ(q.items[7], 10);
  EXPECT_EQ(q.Front(), 3);
}

TEST(GPQueueF, RefusedGrowthDropsRecordAndKeepsQueue) {
  GPQueueF<int> q;
  for (int i = 0; i < 10; ++i) q.Push(i);
  ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());
  q.Push(10);
  EXPECT_EQ(q.error, 1);
  EXPECT_EQ(q.capacity, 10);
  EXPECT_EQ(q.front, 0);
  EXPECT_EQ(q.back, 9);
  EXPECT_EQ(q.items[9], 9);
}

}  // namespace
