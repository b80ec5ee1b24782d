/*
 * Checks the exported library against the engine's own network on random weights and a random
 * price walk. For each shape the engine writes the weight file, the library loads it, and both
 * then run the same bars. The test keeps its own input and close windows in deques, independent of
 * the library's rings, to scale the engine's inputs and map its output back to price.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "core/OutputMessages.h"
#include "inference/tests/InferenceTestSupport.h"
#include "network/PRNeuralNet.h"
#include "platform/WideString.h"

namespace {

// Compares representations, not values: 0.0 and -0.0 differ here, while identical NaNs match.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Scales x over the values of the window as the network's scaling does.
double Scaled(double x, const std::deque<double>& window) {
  const auto [lo, hi] = std::minmax_element(window.begin(), window.end());
  return *hi - *lo > 2.220446049250313e-16 ? (x - *lo) / (*hi - *lo) : 0.0;
}

struct Case {
  int inputs, layers, nodes, lookBack;
  unsigned seed;
};

// The engine's network writes its weight file; the library loads it and must
// give, bar by bar, exactly the engine's prediction mapped to the close's window.
TEST(EngineMatch, LibraryOutputIsTheEnginesBitForBit) {
  inftest::ScratchFolder scratch;
  // The look-back of 1 leaves each window a single value, so every input scales to 0 and the
  // expected result is the close itself.
  const Case cases[] = {{1, 1, 1, 1, 1}, {1, 1, 1, 2, 2}, {3, 2, 4, 4, 3}, {5, 3, 8, 10, 4}, {2, 4, 3, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.inputs << "," << c.layers << "," << c.nodes << " look-back " << c.lookBack);
    PRNeuralNet net;
    ASSERT_TRUE(net.SetSize(c.inputs, c.nodes, c.layers, c.lookBack, 1));
    std::mt19937 gen(c.seed);
    std::normal_distribution<double> normal(0.0, 0.8);
    for (float& w : net.weights) w = static_cast<float>(normal(gen));
    net.weightFolder = platform::FromUtf8(scratch.File(""));
    net.weightFileName = L"match-" + std::to_wstring(c.seed) + L".nnwgts";
    net.weightsUnsaved = 1;
    ASSERT_TRUE(net.WriteWeights());
    DrainOutputMessages([](const std::wstring&) {});
    ASSERT_TRUE(net.UnpackWeights());
    ASSERT_EQ(DNNInit(c.inputs, c.layers, c.nodes, c.lookBack, platform::ToUtf8(net.WeightFilePath()).c_str()), 1);

    std::uniform_real_distribution<double> step(-1.5, 1.5);
    std::vector<std::deque<double>> inputWindows(static_cast<std::size_t>(c.inputs));
    std::deque<double> closeWindow;
    double close = 1000.0;
    // Thirty bars outlast the longest look-back, 10, so even that ring is overwritten twice after
    // its warm-up.
    for (int bar = 0; bar < 30; ++bar) {
      close += step(gen);
      std::vector<double> x(static_cast<std::size_t>(c.inputs));
      GPArrayF<double> u;
      for (int j = 0; j < c.inputs; ++j) {
        // A constant input exercises the zero-span branch of the scaling in the shapes with two or
        // more inputs.
        x[static_cast<std::size_t>(j)] = j == 1 ? 4.0 : step(gen) * (j + 1);  // input 1 stays constant
        auto& window = inputWindows[static_cast<std::size_t>(j)];
        // The current value joins its window before being scaled, so it can't fall outside the
        // range.
        window.push_back(x[static_cast<std::size_t>(j)]);
        if (static_cast<int>(window.size()) > c.lookBack) window.pop_front();
        u.Add(Scaled(x[static_cast<std::size_t>(j)], window));
      }
      closeWindow.push_back(close);
      if (static_cast<int>(closeWindow.size()) > c.lookBack) closeWindow.pop_front();
      const auto [lo, hi] = std::minmax_element(closeWindow.begin(), closeWindow.end());
      // Rounding depends on the order of operations; an algebraically equal form could differ in
      // the last bit and fail the comparison.
      const double expected = net.Predict(u) * (*hi - *lo) + *lo;
      const double got = DNNInferenceNT(close, bar, x.data());
      EXPECT_TRUE(SameBits(got, expected)) << "bar " << bar << ": " << got << " vs " << expected;
    }
  }
}

}  // namespace
