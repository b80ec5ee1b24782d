/*
 * Checks how the flat weight vector relates to the network's shape and tensors: its length, the
 * order in which it is unpacked and packed, and the refusal of wrong lengths. It also checks what
 * copying a network carries over and what counts as the same network. Tensors exist after
 * UnpackWeights, so tests that read them call it first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "network/PRNeuralNet.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

TEST(NetworkLayout, WeightCounts) {
  struct Case {
    int inputs, layers, nodes;
    std::int64_t count;
  };
  // For 5 inputs, 2 layers and 10 nodes, each of the four gates has 5 * 10 + 10 * 10 input weights
  // (600 in all) and 2 * 10 * 10 recurrent weights (800). Then come 4 * 2 * 10 biases, 10 output
  // weights and the output bias.
  const Case cases[] = {
      {5, 2, 10, 1491},  // 600 + 800 + 80 + 10 + 1
      {1, 1, 1, 14},     // eight gate weights, four biases, one output weight, the bias
      {3, 1, 4, ((3 + 4 + 1) * 4 + 1) * 4 + 1},
      {0, 2, 10, 0},
      {-1, 2, 10, 0},
      {5, 0, 10, 0},  // no layers: no network to run
      {5, 1, 0, 1},   // only the output bias
  };
  for (const Case& c : cases)
    EXPECT_EQ(lstm::WeightCount(c.inputs, c.layers, c.nodes), c.count) << c.inputs << "," << c.layers << "," << c.nodes;
  // The true count is in the quadrillions, far beyond 32 bits, so a marker value comes back
  // instead.
  EXPECT_EQ(lstm::WeightCount(1000, 100000, 100000), lstm::kTooManyWeights);
}

TEST(NetworkLayout, SetSizeSizesTheWeightVector) {
  PRNeuralNet net;
  // SetSize takes nodes before layers, while WeightCount and MakeNetwork take layers before nodes;
  // this is the same network of 1491 weights as above.
  ASSERT_TRUE(net.SetSize(5, 10, 2, 100, 3));
  EXPECT_EQ(net.GetNumInputs(), 5);
  EXPECT_EQ(net.weights.count, 1491);
  EXPECT_EQ(net.lookBack, 100);
  EXPECT_EQ(net.horizon, 3);

  // No inputs is an accepted size with an empty vector and no error, unlike the refused size
  // below, which also leaves the vector empty but sets the error.
  ASSERT_TRUE(net.SetSize(0, 10, 2, 100, 1));
  EXPECT_EQ(net.weights.count, 0);
  EXPECT_EQ(net.weights.error, 0);

  EXPECT_FALSE(net.SetSize(1000, 100000, 100000, 100, 1));  // refused, not cut to 32 bits
  EXPECT_EQ(net.weights.count, 0);
  EXPECT_EQ(net.weights.error, 1);
}

// Unpacking puts every flat position where the weight order says, and packing
// the tensors back reproduces the vector bit for bit.
TEST(NetworkLayout, UnpackFollowsTheWeightOrderAndPackInvertsIt) {
  const int shapes[][3] = {{1, 1, 1}, {5, 2, 10}, {3, 3, 2}, {12, 2, 4}};
  for (const auto& s : shapes) {
    PRNeuralNet net = nettest::MakeNetwork(s[0], s[1], s[2], 7);
    // Each weight holds its own position plus a half, so a misplaced value shows where it came
    // from. These small numbers are exact in a float.
    for (std::int32_t k = 0; k < net.weights.count; ++k) net.weights[k] = static_cast<float>(k) + 0.5f;
    ASSERT_TRUE(net.UnpackWeights());
    const int inputs = s[0], layers = s[1], h = s[2];
    // Walk the documented order independently of the packing code.
    float expected = 0.5f;
    // Within a gate all layers of W come before all layers of U, and the biases follow after the
    // last gate. For {5, 2, 10} the first gate's W takes positions 0 to 149, so its U starts at
    // 150.5.
    for (int g = 0; g < 4; ++g) {
      for (int l = 0; l < layers; ++l)
        for (int u = 0; u < h; ++u)
          for (int k = 0; k < (l == 0 ? inputs : h); ++k, expected += 1.0f)
            ASSERT_EQ(net.tensors.WRow(g, l, u)[k], expected) << "W" << g << " layer " << l;
      for (int l = 0; l < layers; ++l)
        for (int u = 0; u < h; ++u)
          for (int k = 0; k < h; ++k, expected += 1.0f) ASSERT_EQ(net.tensors.URow(g, l, u)[k], expected);
    }
    for (int g = 0; g < 4; ++g)
      for (std::size_t k = 0; k < net.tensors.B[g].size(); ++k, expected += 1.0f)
        ASSERT_EQ(net.tensors.B[g][k], expected);
    for (int u = 0; u < h; ++u, expected += 1.0f) ASSERT_EQ(net.tensors.out[u], expected);
    EXPECT_EQ(net.tensors.outBias, expected);
    // The walk has to end on the last position, count - 1, whose value is count - 0.5; any other
    // end means weights were skipped or counted twice.
    EXPECT_EQ(expected, static_cast<float>(net.weights.count) - 0.5f);

    TrainingBuffers buffers;
    // PackWeights reads from the training buffers, so the unpacked tensors are put in place of the
    // sensitivities.
    buffers.sensitivity = net.tensors;
    GPArrayF<float> packed;
    net.PackWeights(buffers, packed);
    ASSERT_EQ(packed.count, net.weights.count);
    EXPECT_EQ(std::memcmp(packed.items, net.weights.items, sizeof(float) * packed.count), 0);
  }
}

TEST(NetworkLayout, UpperLayersHaveOneInputWeightPerUnitBelow) {
  for (int inputs : {1, 7, 30}) {
    PRNeuralNet net = nettest::MakeNetwork(inputs, 2, 6, 1);
    ASSERT_TRUE(net.UnpackWeights());
    // The first layer has a weight per input and unit, the second one per pair of units: with 7
    // inputs, 42 + 36 = 78.
    EXPECT_EQ(net.tensors.W[0].size(), static_cast<std::size_t>(6 * inputs + 6 * 6));
    EXPECT_EQ(net.tensors.shape.Width(1), 6);
  }
}

TEST(NetworkLayout, UnpackRefusesAVectorOfTheWrongLength) {
  PRNeuralNet net = nettest::MakeNetwork(2, 1, 3, 1);
  // One weight too few must be enough for refusal, which leaves the tensors empty and makes
  // Predict return just the output bias.
  net.weights.SetSize(net.weights.count - 1);
  EXPECT_FALSE(net.UnpackWeights());
  EXPECT_TRUE(net.tensors.Empty());
  EXPECT_EQ(net.Predict(nettest::Vector({0.5, 0.5})), net.tensors.outBias);  // never reads missing weights
}

TEST(NetworkLayout, CopyTakesEverythingButTheTensors) {
  PRNeuralNet net = nettest::MakeNetwork(2, 2, 3, 5);
  net.weightFileName = L"a.nnwgts";
  net.networkNumber = 4;
  net.weightsUnsaved = 1;
  net.trainDate = 45000.5;
  net.results.fitness[2] = 1.5f;
  net.inputTrees[1].Add(GPNode{});
  ASSERT_TRUE(net.UnpackWeights());

  PRNeuralNet copy;
  // Assigned rather than copy-constructed, so that it is operator= that is tested.
  copy = net;
  EXPECT_TRUE(copy.tensors.Empty());
  EXPECT_EQ(copy.weights.count, net.weights.count);
  EXPECT_EQ(std::memcmp(copy.weights.items, net.weights.items, sizeof(float) * net.weights.count), 0);
  EXPECT_EQ(copy.weightFileName, L"a.nnwgts");
  EXPECT_EQ(copy.networkNumber, 4);
  EXPECT_EQ(copy.weightsUnsaved, 1);
  EXPECT_EQ(copy.trainDate, 45000.5);
  EXPECT_EQ(copy.results.fitness[2], 1.5f);
  EXPECT_EQ(copy.inputTrees[1].count, 1);

  // An assignment that cleared its target before copying would lose the weights and trees here.
  copy = copy;  // self-assignment keeps the network
  EXPECT_EQ(copy.weights.count, net.weights.count);
  EXPECT_EQ(copy.inputTrees.count, 2);
}

TEST(NetworkLayout, SameNetworkComparesSizesAndTreesOnly) {
  PRNeuralNet a = nettest::MakeNetwork(1, 1, 2, 1);
  GPNode constant;
  constant.nodeType = 5;
  constant.value = 1.0;
  a.inputTrees[0].Add(constant);
  PRNeuralNet b = nettest::MakeNetwork(1, 1, 2, 99);  // other weights
  b.inputTrees[0].Add(constant);
  b.weightFileName = L"other.nnwgts";
  EXPECT_TRUE(a.IsSameNetwork(b));

  // A change of 2^-23 in a constant is already enough to make the networks differ.
  b.inputTrees[0][0].value = 1.0 + 1.1920928955078125e-07;
  EXPECT_FALSE(a.IsSameNetwork(b));
  // The constant is put back so that the horizon alone causes the next difference.
  b.inputTrees[0][0].value = 1.0;
  b.horizon = 2;
  EXPECT_FALSE(a.IsSameNetwork(b));
}

}  // namespace
