/*
 * Checks GPArray and GPArrayF: how storage grows, what size changes and copies keep, how positions
 * are treated and what a refused allocation leaves behind. The tests read items, count, capacity,
 * growBy and error directly, since the exact capacity and the identity of a block are part of what
 * they pin. Filled leaves spare room while Full leaves none, which decides whether the next Add
 * must ask for storage. ScopedAllocationRule refuses requests while it lives, so arrays that need
 * contents are filled before it is declared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GPArray.h"
#include "platform/Allocation.h"

using platform::ScopedAllocationRule;

namespace {

// Values go in through Add, so a few of them sit in a block of 25.
template <class A>
A Filled(std::initializer_list<int> values) {
  A a;
  for (int v : values) a.Add(v);
  return a;
}

// An array whose block is exactly full, so the next Add or InsertAt must grow.
GPArray<int> Full(std::initializer_list<int> values) {
  GPArray<int> a;
  // SetSize takes a block of exactly n elements, where Add would take a whole growth step.
  a.SetSize(static_cast<int>(values.size()));
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

TEST(GPArray, NewArrayIsEmptyWithGrowthStep25) {
  GPArray<int> a;
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.growBy, 25);
}

TEST(GPArray, AddGrowsLinearlyByGrowthStep) {
  GPArrayF<int> a;
  a.Add(1);
  EXPECT_EQ(a.capacity, 25);
  // The 26th value finds the block of 25 full and brings one more step of 25.
  for (int i = 2; i <= 26; ++i) a.Add(i);
  EXPECT_EQ(a.capacity, 50);
  EXPECT_EQ(a.count, 26);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(a[i], i + 1);
}

TEST(GPArray, AddWithZeroGrowthStepStoresOneAndGrowsByOne) {
  GPArray<int> a;
  // A step of 0 could never make room, so Add is expected to raise it to 1.
  a.growBy = 0;
  a.Add(7);
  EXPECT_EQ(a.growBy, 1);
  EXPECT_EQ(a.capacity, 1);
  a.Add(8);
  EXPECT_EQ(a.capacity, 2);
}

TEST(GPArray, AddAfterAllocateStoresAtIndexZeroWithoutGrowing) {
  GPArrayF<double> a;
  a.Allocate(50);
  // Allocate gives room but no elements; the unchanged address shows that Add used that room.
  double* block = a.items;
  a.Add(2.5);
  EXPECT_EQ(a.items, block);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a[0], 2.5);
}

TEST(GPArray, AddOfOwnElementSurvivesGrowth) {
  GPArray<std::wstring> a;
  a.growBy = 1;
  a.Add(L"first");
  // The argument refers into the block that this Add has to replace, so its value must outlive the
  // old storage.
  a.Add(a[0]);
  ASSERT_EQ(a.count, 2);
  EXPECT_EQ(a[1], L"first");
}

TEST(GPArray, SetSizeRules) {
  GPArrayF<int> a = Filled<GPArrayF<int>>({1, 2, 3});
  // Set by hand to show which of the calls below clear the flag.
  a.error = 1;
  const int spare = a.capacity;
  a.SetSize(3);  // equal to count: nothing at all changes
  EXPECT_EQ(a.capacity, spare);
  EXPECT_EQ(a.error, 1);

  a.SetSize(5);  // grows to exactly n, keeps contents and the error flag
  EXPECT_EQ(a.capacity, 5);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.error, 1);
  EXPECT_EQ(a[2], 3);

  a.SetSize(2);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.capacity, 2);
  EXPECT_EQ(a[1], 2);

  a.SetSize(0);  // releases everything and clears the error flag
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.error, 0);
}

TEST(GPArray, SetSizeOnEmptyArrayWithSpareStorageReallocates) {
  GPArray<int> a;
  a.Allocate(40);
  // With a count of 0 the spare 40 places are not reused: the block becomes exactly 3.
  a.SetSize(3);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(a.count, 3);
}

TEST(GPArray, AssignmentTakesCapacityCountAndGrowthStep) {
  GPArrayF<int> source;
  source.growBy = 7;
  source.Allocate(50);
  source.Add(1);
  source.Add(2);
  source.Add(3);
  GPArrayF<int> copy;
  copy.Add(99);
  copy = source;
  EXPECT_EQ(copy.capacity, 50);
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(copy.growBy, 7);
  // Separate blocks, so a change to one array cannot reach the other.
  EXPECT_NE(copy.items, source.items);
  EXPECT_EQ(copy[2], 3);
  copy = copy;  // self-assignment changes nothing
  EXPECT_EQ(copy.count, 3);
}

// A plain record with initial values: copies of its arrays go as bytes into
// blocks whose copied elements are not built first.
struct Stamp {
  int id = -1;
  double value = 0.5;
};

void ExpectInitial(const Stamp* from, const Stamp* to) {
  for (const Stamp* p = from; p != to; ++p) {
    EXPECT_EQ(p->id, -1);
    EXPECT_EQ(p->value, 0.5);
  }
}

TEST(GPArray, CopiesOfRecordsHoldTheElementsAndInitialValuesPastThem) {
  GPArray<Stamp> source;
  // Room for 40 with 3 used leaves places 3 to 39, whose initial values are checked after the
  // copy.
  source.Allocate(40);
  for (int i = 0; i < 3; ++i) source.Add(Stamp{i, i * 2.0});
  GPArray<Stamp> copy;
  copy = source;
  ASSERT_EQ(copy.count, 3);
  ASSERT_EQ(copy.capacity, 40);
  EXPECT_EQ(copy[2].id, 2);
  EXPECT_EQ(copy[2].value, 4.0);
  ExpectInitial(copy.items + 3, copy.items + 40);
  copy.SetSize(70);  // a new block: the kept elements, then initial values
  EXPECT_EQ(copy[1].id, 1);
  ExpectInitial(copy.items + 3, copy.items + 70);
  GPArray<Stamp> full;
  full.SetSize(2);
  full.Add(Stamp{7, 1.0});  // grows past a full block
  EXPECT_EQ(full[2].id, 7);
  ExpectInitial(full.items, full.items + 2);
  ExpectInitial(full.items + 3, full.items + full.capacity);
}

// A block too small is replaced by one of the source's count, or of the room
// asked where larger, whose elements past the copy hold their initial values.
TEST(GPArray, AssignElementsKeepsALargeEnoughBlockElseTakesOneOfTheCountOrTheRoomAsked) {
  GPArray<Stamp> source;
  for (int i = 0; i < 5; ++i) source.Add(Stamp{i, 1.0});
  // The rooms lie around the source's 5 elements: 4 is one too few, 5 just fits and 30 has spare.
  // With room 4, asking for 3 gives a block of 5 and asking for 12 gives 12.
  for (const int room : {0, 4, 5, 30})
    for (const int asked : {0, 3, 12}) {
      GPArray<Stamp> target;
      target.Allocate(room);
      target.Add(Stamp{99, 9.0});
      const Stamp* block = target.items;
      // Read after the Add, which itself has to take storage when the room is 0.
      const int capacity = target.capacity;
      ASSERT_TRUE(target.AssignElements(source, asked));
      EXPECT_EQ(target.count, 5);
      EXPECT_EQ(target.capacity, capacity >= 5 ? capacity : std::max(5, asked)) << room << " " << asked;
      EXPECT_EQ(target.items == block, capacity >= 5) << room;
      for (int i = 0; i < 5; ++i) EXPECT_EQ(target[i].id, i);
      if (capacity < 5) ExpectInitial(target.items + 5, target.items + target.capacity);
    }
  GPArray<Stamp> refused;
  refused.Allocate(2);  // too small: a new block is asked for
  refused.Add(Stamp{99, 9.0});
  ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());
  EXPECT_FALSE(refused.AssignElements(source));
  // A refused request does not bring back the old element: the array ends empty with its error
  // flag set.
  EXPECT_EQ(refused.count, 0);
  EXPECT_EQ(refused.items, nullptr);
  EXPECT_EQ(refused.error, 1);
}

TEST(GPArray, RemoveAtAndInsertAtClampPositions) {
  GPArray<int> a = Filled<GPArray<int>>({1, 2, 3});
  // Positions outside the array, here -1 and 3, remove nothing.
  a.RemoveAt(-1);
  a.RemoveAt(3);
  EXPECT_EQ(a.count, 3);
  a.RemoveAt(0);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a[0], 2);

  // InsertAt places the element behind the given position and returns its new index. A negative
  // position means the front and one past the end means the back, so {2, 3} becomes {10, 2, 3},
  // then {10, 2, 3, 20}, and position 0 puts 15 at index 1.
  EXPECT_EQ(a.InsertAt(-5, 10), 0);
  EXPECT_EQ(a.InsertAt(a.count + 7, 20), 3);
  EXPECT_EQ(a.InsertAt(0, 15), 1);
  const int expected[] = {10, 15, 2, 3, 20};
  ASSERT_EQ(a.count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], expected[i]);
}

TEST(GPArray, InsertIntoFullArrayGrowsByExactlyOne) {
  GPArray<int> a;
  a.Allocate(2);
  a.Add(1);
  a.Add(2);
  // The growth step is still 25, but InsertAt does not use it: the full block of 2 becomes 3.
  a.InsertAt(0, 9);
  EXPECT_EQ(a.capacity, 3);
}

TEST(GPArray, SearchOperations) {
  GPArrayF<int> empty;
  EXPECT_EQ(empty.Find(3), -1);
  // With no element to return, the argument itself comes back.
  EXPECT_EQ(empty.FirstOtherThan(1), 1);
  GPArrayF<int> a = Filled<GPArrayF<int>>({1, 1, 4, 1, 5});
  EXPECT_EQ(a.Find(4), 2);
  EXPECT_EQ(a.Contains(5), 1);
  EXPECT_EQ(a.Contains(6), 0);
  EXPECT_EQ(a.CountOf(1), 3);
  EXPECT_EQ(a.FirstOtherThan(1), 4);
  a.Reverse();
  EXPECT_EQ(a[0], 5);
  EXPECT_EQ(a[4], 1);
}

TEST(GPArray, NestedByteArraysKeepInnerContentsWhenOuterGrows) {
  GPArrayF<GPArrayF<int>> outer;
  // A step of 1 makes the outer array take a new block at each Add, so the inner arrays are moved
  // again and again.
  outer.growBy = 1;
  for (int i = 0; i < 5; ++i) {
    GPArrayF<int> inner;
    for (int k = 0; k <= i; ++k) inner.Add(i * 10 + k);
    // The local inner array is destroyed at the end of each turn, so the outer one must hold a
    // copy with storage of its own.
    outer.Add(inner);
  }
  outer.SetSize(8);
  ASSERT_EQ(outer.count, 8);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(outer[i].count, i + 1);
    EXPECT_EQ(outer[i][i], i * 10 + i);
  }
  // Elements added by SetSize are properly built empty arrays, not raw bytes.
  EXPECT_EQ(outer[6].count, 0);
  EXPECT_EQ(outer[6].growBy, 25);
}

// Every refused storage request: error flag, the template's own counter, and
// what the array keeps.
TEST(GPArrayFailure, RefusedRequestsCountAndKeepContents) {
  // Add must ask for storage because this array is full; the other has 2 of 25 places used, and
  // SetSize(100) goes past them.
  GPArray<int> a = Full({1, 2, 3});
  GPArrayF<int> f = Filled<GPArrayF<int>>({4, 5});
  // The counters outlive a single test, so only the differences are compared: one refusal for each
  // template.
  const int before = GPArrayErrorCount.load();
  const int beforeF = GPArrayFErrorCount.load();
  {
    ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());
    a.Add(4);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.error, 1);

    f.SetSize(100);  // failed SetSize of a non-empty array keeps everything
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.capacity, 25);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f.error, 1);
  }
  EXPECT_EQ(GPArrayErrorCount.load(), before + 1);
  EXPECT_EQ(GPArrayFErrorCount.load(), beforeF + 1);
  EXPECT_EQ(a[2], 3);
}

TEST(GPArrayFailure, RefusedAllocateSetSizeOrAssignmentLeavesArrayEmpty) {
  GPArrayF<double> source;
  source.Add(1.0);
  ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());

  GPArrayF<double> allocated;
  allocated.Allocate(10);
  GPArrayF<double> sized;
  sized.SetSize(10);
  GPArrayF<double> assigned;
  assigned = source;
  // Three different calls have to end in the same empty state.
  for (auto* a : {&allocated, &sized, &assigned}) {
    EXPECT_EQ(a->items, nullptr);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->capacity, 0);
    EXPECT_EQ(a->error, 1);
  }
}

TEST(GPArrayFailure, RefusedInsertInsertsNothing) {
  GPArray<int> a = Full({1});
  ScopedAllocationRule refuse(ScopedAllocationRule::RefuseAll());
  // A successful insert returns an index from 0 up, which leaves -1 free to report the refusal.
  EXPECT_EQ(a.InsertAt(0, 2), -1);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.error, 1);
}

}  // namespace
