#include <gtest/gtest.h>

#include <cmath>

#include "network/PRNeuralNet.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

double OutputWith(PRNeuralNet& net, std::int32_t k, float w, const GPArrayF<double>& x) {
  const float saved = net.weights[k];
  net.weights[k] = w;
  net.UnpackWeights();
  const double y = net.Predict(x);
  net.weights[k] = saved;
  return y;
}

// Central difference over the 32-bit weights actually used, refined by Richardson
// extrapolation, so its own error stays far below the tolerance.
double FiniteDifference(PRNeuralNet& net, std::int32_t k, const GPArrayF<double>& x) {
  const float w = net.weights[k];
  auto central = [&](double step) {
    const float up = static_cast<float>(w + step);
    const float down = static_cast<float>(w - step);
    return (OutputWith(net, k, up, x) - OutputWith(net, k, down, x)) /
           (static_cast<double>(up) - static_cast<double>(down));
  };
  const double step = 1e-2 * std::max(1.0, std::fabs(static_cast<double>(w)));
  return (4.0 * central(step / 2) - central(step)) / 3.0;
}

// Largest relative disagreement between the sensitivities and finite differences.
double WorstDisagreement(PRNeuralNet& net, const GPArrayF<double>& x) {
  EXPECT_TRUE(net.UnpackWeights());
  TrainingBuffers buffers;
  buffers.Allocate(net.GetNumInputs(), net.GetNodesPerLayer(), net.GetNumLayers());
  double y = 0.0;
  net.TrainingPass(x, buffers, y);
  EXPECT_DOUBLE_EQ(y, net.Predict(x));
  GPArrayF<float> s;
  net.PackWeights(buffers, s);
  EXPECT_EQ(s.count, net.weights.count);
  double worst = 0.0;
  for (std::int32_t k = 0; k < net.weights.count; ++k) {
    const double fd = FiniteDifference(net, k, x);
    const double an = s[k];
    const double scale = std::max({std::fabs(fd), std::fabs(an), 1e-9});
    worst = std::max(worst, std::fabs(fd - an) / scale);
  }
  return worst;
}

TEST(TrainingPass, EveryWeightOfATwoLayerNetworkMatchesFiniteDifferences) {
  PRNeuralNet net = nettest::MakeNetwork(3, 2, 4, 3, 0.7);
  EXPECT_LT(WorstDisagreement(net, nettest::Vector({0.2, 0.9, 0.55})), 1e-6);
}

TEST(TrainingPass, MatchesFiniteDifferencesOverShapesAndWeights) {
  struct Case {
    int inputs, layers, nodes;
    double spread;
  };
  const Case cases[] = {{1, 1, 1, 1.0}, {4, 1, 3, 0.5}, {2, 2, 5, 0.8}, {5, 3, 3, 0.6}, {6, 2, 2, 1.5}, {2, 3, 4, 0.3}};
  unsigned seed = 100;
  for (const Case& c : cases) {
    PRNeuralNet net = nettest::MakeNetwork(c.inputs, c.layers, c.nodes, ++seed, c.spread);
    std::vector<double> x;
    for (int k = 0; k < c.inputs; ++k) x.push_back(0.1 + 0.8 * k / std::max(1, c.inputs - 1));
    EXPECT_LT(WorstDisagreement(net, nettest::Vector(x)), 1e-6)
        << c.inputs << " inputs, " << c.layers << " layers, " << c.nodes << " nodes";
  }
}

// Units with negative output weights and more inputs than units: the cases the
// sweep got wrong when it ignored the output weights and fed the inputs to every layer.
TEST(TrainingPass, HandlesNegativeOutputWeightsAndWideInputs) {
  PRNeuralNet net = nettest::MakeNetwork(7, 2, 3, 9, 0.6);
  const std::int32_t n = net.weights.count;
  for (int u = 0; u < 3; ++u) net.weights[n - 4 + u] = -std::fabs(net.weights[n - 4 + u]) - 0.5f;
  EXPECT_LT(WorstDisagreement(net, nettest::Vector({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7})), 1e-6);
}

}  // namespace
