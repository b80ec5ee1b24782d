/*
 * Checks that evaluation workspaces belong to slots: asking for more slots in a second Prepare
 * must leave an existing workspace at its old address.
 */
#include <gtest/gtest.h>

#include "build/EngineOperations.h"
#include "data/GPMarkets.h"
#include "genome/GPGenome.h"

namespace {

// The using line lets the test call Workspace, and both evaluations succeed without touching a
// genome.
class WorkspaceProbe : public WorkspaceEvaluation {
 public:
  using WorkspaceEvaluation::Workspace;
  std::int32_t Evaluate(GPGenome&, const GPGenome*, const GPMarkets&, std::int32_t, bool, const WorkerRun&,
                        BuildRetErr&) override {
    return 1;
  }
  std::int32_t EvaluateNeuralNet(GPGenome&, const GPMarkets&, const GPSettings&, const WorkerRun&,
                                 BuildRetErr&) override {
    return 1;
  }
};

// Each worker slot keeps its own workspace from one driver call to the next.
TEST(WorkspaceEvaluation, OneWorkspacePerSlotKeptBetweenCalls) {
  WorkspaceProbe probe;
  const GPMarkets markets;
  ASSERT_TRUE(probe.Prepare(markets, 2));
  EvalWorkspace* first = &probe.Workspace(0);
  EXPECT_NE(first, &probe.Workspace(1));
  ASSERT_TRUE(probe.Prepare(markets, 4));
  // The pointer dates from before the growth from 2 to 4 slots.
  EXPECT_EQ(first, &probe.Workspace(0));
  EXPECT_NE(&probe.Workspace(3), &probe.Workspace(2));
}

}  // namespace
