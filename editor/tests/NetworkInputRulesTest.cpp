/*
 * Checks the rules for a neural network's inputs and weights, without a document. Rule trees are
 * plain arrays of nodes, each parent followed by its arguments as its arity tells.
 * NetworkWeightCount gives the size of the weight array for a layout, MatchNetworkInputs pairs
 * stored inputs with available variables, and the weight functions resize, restore or randomize
 * the array.
 */
#include "editor/network/NetworkInputRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The shift and value default to 0, so plain price nodes need just a type and an arity.
GPNode Node(GPNodeType type, std::int32_t arity, std::int32_t barShift = 0, double value = 0.0) {
  GPNode node;
  node.nodeType = type;
  node.arity = arity;
  node.barShift = barShift;
  node.value = value;
  return node;
}

RuleTree Tree(std::initializer_list<GPNode> nodes) {
  RuleTree tree;
  for (const GPNode& node : nodes) tree.Add(node);
  return tree;
}

// Close - Open, and SMA(Close) with a constant length.
const RuleTree kDifference = Tree({Node(30, 2), Node(22, 0), Node(19, 0)});
// The length is a node of its own, type 27, with 14 as its value.
const RuleTree kAverage = Tree({Node(7, 2), Node(22, 0), Node(27, 0, 0, 14.0)});

TEST(NetworkWeightCount, FollowsTheLayout) {
  EXPECT_EQ(NetworkWeightCount(0, 2), 0);
  EXPECT_EQ(NetworkWeightCount(3, 0), 4);
  // A negative hidden node count is treated as 0: three input weights and one more make 4.
  EXPECT_EQ(NetworkWeightCount(3, -1), 4);
  // Each of 2 hidden nodes has 3 input weights and one more, which is 8; the output adds 2 + 1,
  // giving 11.
  EXPECT_EQ(NetworkWeightCount(3, 2), 11);
}

TEST(MatchNetworkInputs, EachInputFindsItsVariableOrIsReported) {
  RuleTreeSet inputs;
  inputs.Add(kAverage);
  inputs.Add(kDifference);
  inputs.Add(kDifference);  // two inputs may share one variable
  inputs.Add(Tree({Node(11, 1), Node(22, 0)}));  // no variable of that size
  RuleTree shifted = kDifference;
  // All nodes get type 50, which differs from 30, 22 and 19 at each position. The score of 3 stays
  // under the 6 that three nodes require.
  for (GPNode& node : shifted) {
    node.nodeType = 50;
    node.barShift = 3;
    node.dataSeries = 1;
  }  // only the arities agree: 3 of 12, below twice the node count
  inputs.Add(shifted);

  const std::vector<std::int32_t> matches = MatchNetworkInputs(inputs, {kDifference, kAverage});
  // The result has one place per input, holding an index into the variable list: kAverage is
  // second there, so the first input gives 1.
  EXPECT_EQ(matches, (std::vector<std::int32_t>{1, 0, 0, -1, -1}));
  // The index is 0-based, but the message counts inputs from 1.
  EXPECT_EQ(UnmatchedInputMessage(0),
            L"Unable to match neural network input 1 to any available variable in Conditions table. "
            L"Adjusting inputs.");
}

TEST(NetworkWeights, ResizeKeepsOldWeightsAndFillsNewOnes) {
  GPArrayF<double> weights;
  weights.Add(0.5);
  weights.Add(-0.5);
  EXPECT_TRUE(ResizeWeights(weights, 4, 0.25));
  ASSERT_EQ(weights.count, 4);
  EXPECT_DOUBLE_EQ(weights[1], -0.5);
  EXPECT_DOUBLE_EQ(weights[3], 0.25);
  // The size is already 4, so the fill value 9.0 is not used.
  EXPECT_FALSE(ResizeWeights(weights, 4, 9.0));

  GPArrayF<double> saved;
  saved.Add(1.0);
  // The saved array is shorter than the current one: its single weight goes back to index 0 and
  // the rest get the fill value.
  RevertWeights(weights, saved, 0.0);
  EXPECT_DOUBLE_EQ(weights[0], 1.0);
  EXPECT_DOUBLE_EQ(weights[3], 0.0);

  // 200 weights give the random range check below many samples.
  ResizeWeights(weights, 200, 0.0);
  RandomizeWeights(weights);
  for (double w : weights) {
    EXPECT_GE(w, -1.0);
    EXPECT_LE(w, 1.0);
  }
}

}  // namespace
