/*
 * Checks how PlanRefresh turns a hint number and a RefreshState into a set of refresh flags. The
 * first test walks a table of hints 0 to 13 against one fixed state and compares the plans flag by
 * flag. The second varies the state, to show that the place of the selection, pending order resets
 * and a hint that does not concern the selection change the plan as well.
 */
#include <gtest/gtest.h>

#include "app/frame/RefreshPlan.h"

namespace {

TEST(RefreshPlan, EachHintRefreshesWhatItConcerns) {
  struct Row { int hint; bool refillBuild, refillTop, resort, buildProgress, network, panes, charts; };
  const Row rows[] = {
      {0, true, true, false, true, false, true, true},
      {1, false, false, false, false, true, true, true},
      {2, true, true, true, true, false, true, true},
      {3, false, true, false, true, false, true, true},
      {4, true, true, false, false, false, false, false},
      {5, true, true, true, true, false, true, true},
      {6, true, true, false, true, true, true, true},
      {7, true, true, false, false, false, true, true},
      {8, false, false, false, false, false, false, true},
      {9, true, true, true, false, false, true, true},
      {10, true, true, true, false, false, false, false},
      {11, false, false, false, false, true, false, false},
      {12, false, false, false, false, true, false, false},
      {13, false, false, false, false, false, true, true},
  };
  RefreshState state;
  state.selectionInBuildResults = true;
  for (const Row& r : rows) {
    const RefreshPlan p = PlanRefresh(r.hint, state);
    // The rows share the same checks below, so the trace is what tells which hint a failure
    // belongs to.
    SCOPED_TRACE(r.hint);
    EXPECT_EQ(p.refillBuild, r.refillBuild);
    EXPECT_EQ(p.refillTop, r.refillTop);
    EXPECT_EQ(p.resort, r.resort);
    EXPECT_EQ(p.buildProgress, r.buildProgress);
    EXPECT_EQ(p.network, r.network);
    EXPECT_EQ(p.panes, r.panes);
    EXPECT_EQ(p.charts, r.charts);
    // Hints 11 and 12 touch the network alone, so pending resets must outlast them and wait for a
    // refresh that refills the lists.
    EXPECT_EQ(p.clearPendingResets, r.hint != 11 && r.hint != 12);
  }
}

TEST(RefreshPlan, SelectionAndPendingResets) {
  RefreshState state;
  state.pendingResetBuild = state.pendingResetTop = true;
  // Selection in Top Results, no member evaluated: captions, network and charts only.
  RefreshPlan p = PlanRefresh(kHintSelection, state);
  EXPECT_FALSE(p.panes);
  EXPECT_TRUE(p.network && p.charts && p.clearTopEvaluated);
  p = PlanRefresh(kHintFull, state);
  EXPECT_TRUE(p.resetBuildOrder && p.resetTopOrder);
  // Training of a strategy that is not shown changes nothing.
  state.concernsSelection = false;
  p = PlanRefresh(kHintTrainingAdvanced, state);
  // A plan that refreshes nothing must not clear the pending resets either, or they would be lost
  // without having been carried out.
  EXPECT_FALSE(p.network || p.grids || p.panes || p.charts || p.clearPendingResets);
}

}  // namespace
