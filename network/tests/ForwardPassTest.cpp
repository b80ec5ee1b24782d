/*
 * Checks the network's forward pass against a worked value, against exact special cases and
 * against scalar formulas written out in the test. Weights are set first and UnpackWeights is
 * called before Predict, which is then compared within a small tolerance or exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "network/PRNeuralNet.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

// Stricter than ==, which would take 0.0 and -0.0 as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ForwardPass, OneUnitExample) {
  PRNeuralNet net;
  ASSERT_TRUE(net.SetSize(1, 1, 1, 10, 1));
  // W0 U0 W1 U1 W2 U2 W3 U3 = 1; B0..B3 = 0; output weight 1; output bias 0.
  const float values[14] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0};
  std::memcpy(net.weights.items, values, sizeof values);
  ASSERT_TRUE(net.UnpackWeights());
  // Each gate sum is 1, so sigmoid(1) = 0.7311 and tanh(1) = 0.7616. The cell is their product,
  // 0.5568; its tanh, 0.5056, times the output gate 0.7311 gives 0.3696.
  EXPECT_NEAR(net.Predict(nettest::Vector({1.0})), 0.369606352936, 5e-13);
}

TEST(ForwardPass, ZeroWeightsGiveExactlyZero) {
  PRNeuralNet net = nettest::MakeNetwork(4, 3, 5, 1);
  net.weights.SetAll(0.0f);
  ASSERT_TRUE(net.UnpackWeights());
  // The gates are at 0.5 here, but the candidate tanh(0) is 0, so cell, hidden state and output
  // are zero for any input.
  for (double x : {0.0, 0.3, 1.0}) {
    const double y = net.Predict(nettest::Vector({x, 1.0 - x, 0.5, x}));
    EXPECT_TRUE(SameBits(y, 0.0)) << y;
  }
}

TEST(ForwardPass, RepeatedCallsAgreeBitForBit) {
  PRNeuralNet net = nettest::MakeNetwork(3, 2, 7, 11, 1.0);
  ASSERT_TRUE(net.UnpackWeights());
  const GPArrayF<double> a = nettest::Vector({0.1, 0.7, 0.35});
  const GPArrayF<double> b = nettest::Vector({0.9, 0.0, 1.0});
  const double first = net.Predict(a);
  net.Predict(b);  // no state carries over between bars
  EXPECT_TRUE(SameBits(net.Predict(a), first));
}

TEST(ForwardPass, ZeroOutputWeightsGiveTheOutputBias) {
  PRNeuralNet net = nettest::MakeNetwork(2, 2, 3, 4);
  const std::int32_t n = net.weights.count;
  // The vector ends with three output weights, at n - 4 to n - 2, and the bias at n - 1. The value
  // 0.625 is exact in a float, so the result can be compared exactly.
  for (int u = 0; u < 3; ++u) net.weights[n - 4 + u] = 0.0f;
  net.weights[n - 1] = 0.625f;
  ASSERT_TRUE(net.UnpackWeights());
  EXPECT_EQ(net.Predict(nettest::Vector({0.2, 0.8})), 0.625);
}

// The pass of a two-layer network, written out with scalar formulas: the
// recurrent products and the forget term vanish with the zero starting state.
TEST(ForwardPass, MatchesTheLstmEquations) {
  PRNeuralNet net = nettest::MakeNetwork(2, 2, 3, 21, 0.8);
  ASSERT_TRUE(net.UnpackWeights());
  const lstm::Tensors& t = net.tensors;
  std::vector<double> v = {0.25, 0.75};
  for (int l = 0; l < 2; ++l) {
    std::vector<double> h(3);
    for (int u = 0; u < 3; ++u) {
      double z[4];
      // Index 0 is the input gate, 2 the output gate and 3 the candidate; the forget sum z[1] goes
      // unused because the starting cell is zero.
      for (int g = 0; g < 4; ++g) {
        z[g] = t.B[g][l * 3 + u];
        for (std::size_t k = 0; k < v.size(); ++k) z[g] += static_cast<double>(t.WRow(g, l, u)[k]) * v[k];
      }
      const double i = 1 / (1 + std::exp(-z[0])), o = 1 / (1 + std::exp(-z[2]));
      h[u] = std::tanh(std::tanh(z[3]) * i) * o;
    }
    // The hidden values become the next layer's input, so v grows from two entries to three.
    v = h;
  }
  double y = t.outBias;
  for (int u = 0; u < 3; ++u) y += static_cast<double>(t.out[u]) * v[u];
  EXPECT_NEAR(net.Predict(nettest::Vector({0.25, 0.75})), y, 1e-14);
}

}  // namespace
