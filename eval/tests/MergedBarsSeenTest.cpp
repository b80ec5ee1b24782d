#include <gtest/gtest.h>

#include <cstdint>

#include "eval/EvalWorkspace.h"
#include "eval/MergedBarsSeen.h"

namespace {

void Fill(GPArrayF<SortedBars>& bars, std::int32_t n) {
  ASSERT_TRUE(FitCount(bars, n));
  for (std::int32_t i = 0; i < n; ++i) bars.items[i] = SortedBars{i % 2, i / 2};
}

// The stamp stays while the bars stay the same byte for byte, wherever they
// lie, and changes with a change made in place, unless the change comes
// within one run after the run's look at the same bars (nothing in a run
// changes its bars).
TEST(MergedBarsSeen, StampChangesWithTheBarsOnly) {
  enum class Look { OutsideRuns, NewRunEach, SameRun };
  struct Case {
    const char* name;
    Look look;
    bool copy;     // the second look is at a copy elsewhere
    bool change;   // the bars change in place between the looks
    bool stays;    // the second look gives the first's stamp
  } const cases[] = {
      {"unchanged", Look::OutsideRuns, false, false, true},
      {"copy elsewhere", Look::NewRunEach, true, false, true},
      {"changed outside runs", Look::OutsideRuns, false, true, false},
      {"changed between runs", Look::NewRunEach, false, true, false},
      {"changed within a run", Look::SameRun, false, true, true},
  };
  for (const Case& c : cases) {
    MergedBarsSeen seen;
    GPArrayF<SortedBars> bars, copy;
    Fill(bars, 6);
    Fill(copy, 6);
    if (c.look != Look::OutsideRuns) seen.MarkRun(true);
    const std::uint64_t first = seen.StampOf(bars);
    ASSERT_NE(first, 0u) << c.name;
    if (c.look == Look::NewRunEach) seen.MarkRun(true);
    if (c.change) bars.items[3].bar = 7;
    EXPECT_EQ(seen.StampOf(c.copy ? copy : bars) == first, c.stays) << c.name;
    // After the run the change is seen.
    seen.MarkRun(false);
    EXPECT_EQ(seen.StampOf(bars) == first, !c.change) << c.name;
  }
  MergedBarsSeen seen;
  const GPArrayF<SortedBars> none;
  EXPECT_EQ(seen.StampOf(none), 0u);
}

}  // namespace
