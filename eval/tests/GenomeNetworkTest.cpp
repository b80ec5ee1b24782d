/*
 * Trains and scores strategies that carry a small deep network on synthetic bars, then checks the
 * weights, scores, messages and error codes that come back. A bench builds one market with a
 * normalized close, hands its message sink to the run and keeps one workspace across the
 * evaluations of a test. Most tests go through the whole genome evaluation; the one for evaluation
 * mode calls the network step alone, and the last computes just the scaled inputs. Random draws
 * come from the platform's shared generator, so a test that compares two trainings must seed it
 * before each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/GPPricesDerived.h"
#include "eval/EvaluateGenome.h"
#include "eval/GenomeNetwork.h"
#include "eval/MarketBarMerge.h"
#include "eval/RuleSeries.h"
#include "eval/tests/EvalFixture.h"
#include "genome/tests/RuleTreeFixture.h"
#include "network/LstmLayout.h"
#include "platform/Random.h"
#include "results/MetricIds.h"

using namespace eval_test;
using genome_test::MakeTree;

namespace {

std::vector<float> Values(const GPArrayF<float>& a) { return std::vector<float>(a.begin(), a.end()); }

class Notices : public EvalMessageSink {
 public:
  std::vector<std::wstring> texts;
  std::vector<std::int32_t> hints;
  // The text is copied out of the view, so it can still be searched after the caller's buffer is
  // gone.
  void Message(std::wstring_view text, std::int32_t) override { texts.emplace_back(text); }
  void Progress(std::int32_t, std::int32_t hint) override { hints.push_back(hint); }
  // Matches the whole text, not a part of it, so a message with a number in it must be built in
  // full by the test.
  bool Saw(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::int64_t Hints(std::int32_t hint) const { return std::count(hints.begin(), hints.end(), hint); }
};

// A sine of height 8 on a slow rise of 0.03 a bar, without randomness, so every run sees the same
// prices. High and low lie half a point beyond open and close: bar 0 opens at 99.7, closes at 100,
// and reaches from 99.2 to 100.5.
std::vector<Bar> WaveBars(int n = 240) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    const double c = 100.0 + 8.0 * std::sin(i / 6.0) + 0.03 * i;
    const double o = c - 0.3 * std::cos(i / 4.0);
    bars.push_back(Bar{o, std::max(o, c) + 0.5, std::min(o, c) - 0.5, c});
  }
  return bars;
}

// A deep-network strategy with two inputs (the close and its 10-bar average)
// and a small network, trained by Adam in run mode 0.
GPGenome NetworkStrategy() {
  GPGenome g = MakeGenome();
  g.IsDNN = 1;
  GPSettings& s = g.CodeSettings;
  s.DNNNodesPerLayer = 4;
  s.DNNHiddenLayers = 1;
  s.DNNScalingLookback = 20;
  s.DNNBarsAhead = 1;
  s.DNNBatchSize = 40;
  s.DNNEpochs = 3;
  s.DNNUseAdam = 1;
  s.DNNGAPopSize = 4;
  s.DNNGAGens = 2;
  s.RunMode = 0;
  PRNeuralNet& net = g.NeuralNet;
  // Two inputs, then the sizes of the settings above: 4 nodes, 1 hidden layer, look-back 20 and 1
  // bar ahead. Change the two together.
  net.SetSize(2, 4, 1, 20, 1);
  net.GetInputTree(0) = MakeTree({{genome_test::kClose}});
  net.GetInputTree(1) = MakeTree({{genome_test::kSMA}, {genome_test::kClose}, {genome_test::kConstant, 10, 1}});
  return g;
}

// One market of `data` with its normalized close.
GPMarkets NormalizedMarkets(const std::vector<Bar>& data) {
  MarketData m = MakeMarket(data);
  // The close is normalized before the braces below copy the market; done afterwards, it would not
  // reach the run.
  NormalizeClose(m, 20, nullptr);
  return MakeRunMarkets({m});
}

struct NetBench : RunBench {
  Notices notices;

  // The run keeps a pointer to this object's own sink, so a copied bench would still report to the
  // first one.
  explicit NetBench(const std::vector<Bar>& data = WaveBars()) : RunBench(NormalizedMarkets(data)) {
    genome_test::BuildDefaultTable();
    run.messages = &notices;
  }
  // The network step alone, as the population drivers call it: no member, train flag 0.
  std::int32_t Network(GPGenome& g) { return EvaluateNeuralNet(g, nullptr, markets, 0, nullptr, g.CodeSettings, ws, run); }
};

}  // namespace

TEST(GenomeNetwork, WeightCountAndAdamsFirstStep) {
  // The count fits an LSTM layer with one output: four gates of 4 nodes, each node with 3 inputs,
  // 4 recurrent weights and a bias, make 4 * 4 * 8 = 128, and the output's 4 weights and bias make
  // 133.
  EXPECT_EQ(lstm::WeightCount(3, 1, 4), 133);
  // The same sum without inputs would give 85, so zero inputs are a case of their own.
  EXPECT_EQ(lstm::WeightCount(0, 1, 4), 0);
  AdamOptimizer adam;
  ASSERT_TRUE(adam.Start(3));
  GPArrayF<float> w, g;
  for (float v : {0.0f, 0.0f, 0.0f}) w.Add(v);
  for (float v : {0.5f, -2.0f, 0.0f}) g.Add(v);
  adam.Step(w, g);
  // The counter starts one ahead: the first step is 0.00074414 against the gradient's sign.
  EXPECT_NEAR(w[0], -0.00074414, 5e-9);
  // Gradients 0.5 and -2 move their weights equally far, as Adam divides the mean gradient by the
  // root of its mean square. With the usual rate 0.001 and decays 0.9 and 0.999, a counter at 2
  // gives 0.001 * (0.1 / 0.19) / sqrt(0.001 / 0.001999) = 0.00074414.
  EXPECT_NEAR(w[1], 0.00074414, 5e-9);
  EXPECT_EQ(w[2], 0.0f);
}

TEST(GenomeNetwork, AdamTrainingScoresADeepNetworkStrategyEndToEnd) {
  NetBench b;
  GPGenome reference;
  GPGenome g = NetworkStrategy();
  platform::SeedRand(3);
  ASSERT_EQ(b.Evaluate(g, &reference), 1) << b.error.code;
  EXPECT_EQ(b.error.code, kErrNone);
  EXPECT_TRUE(b.notices.Saw(L"Done evaluating and scaling neural network inputs."));
  EXPECT_TRUE(b.notices.Saw(L"Training neural network..."));
  EXPECT_TRUE(b.notices.Saw(L"Neural network initialized to size: " + std::to_wstring(lstm::WeightCount(2, 1, 4)) +
                            L" weights."));
  EXPECT_EQ(b.notices.Hints(11), 1);
  // One hint for each of the 3 epochs.
  EXPECT_EQ(b.notices.Hints(12), 3);
  EXPECT_EQ(g.TrainingErrors.count, 3);  // one convergence point per epoch, here and in the member
  EXPECT_EQ(reference.TrainingErrors.count, 3);
  EXPECT_GT(g.NeuralNet.trainDate, 0.0);
  for (std::int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(g.Results.fitness[static_cast<std::size_t>(s)], g.NeuralNet.results.fitness[s]);
    EXPECT_EQ(g.Results.metrics[static_cast<std::size_t>(s)].hasResults, 1);
  }
  ASSERT_EQ(g.NeuralNet.results.priceResults.count, 1);
  EXPECT_GT(g.NeuralNet.results.priceResults[0].predicted.count, 100);
  // The network flags are the genome's again.
  EXPECT_EQ(g.IsDNN, 1);
  EXPECT_EQ(g.CodeSettings.IncludeDNN, 0);

  // The same seed trains the same network.
  GPGenome again = NetworkStrategy();
  // The first training has moved the generator on, so it is seeded again. The bench is the same
  // one, so the equal weights also show that nothing left in its workspace affects a later
  // training.
  platform::SeedRand(3);
  ASSERT_EQ(b.Evaluate(again), 1);
  EXPECT_EQ(Values(again.NeuralNet.weights), Values(g.NeuralNet.weights));
  EXPECT_EQ(again.Results.fitness, g.Results.fitness);
  EXPECT_EQ(again.Results.metrics[ResultAllSegs].values[MetricNetProfit],
            g.Results.metrics[ResultAllSegs].values[MetricNetProfit]);
}

TEST(GenomeNetwork, GeneticSearchTrainsAndAOneMemberPopulationKeepsItsMember) {
  NetBench b;
  GPGenome g = NetworkStrategy();
  // Switches from Adam to the genetic search, with the population of 4 and the 2 generations set
  // in NetworkStrategy.
  g.CodeSettings.DNNUseAdam = 0;
  platform::SeedRand(11);
  ASSERT_EQ(b.Evaluate(g), 1) << b.error.code;
  EXPECT_EQ(g.TrainingErrors.count, 3);  // the initial population and two generations
  EXPECT_EQ(b.notices.Hints(11), 1);
  EXPECT_EQ(b.notices.Hints(12), 3);
  EXPECT_EQ(g.Results.metrics[0].hasResults, 1);

  // Continuing from existing weights with one member: no child can replace it.
  GPGenome one = NetworkStrategy();
  one.CodeSettings.DNNUseAdam = 0;
  one.CodeSettings.DNNGAPopSize = 1;
  one.CodeSettings.DNNGAGens = 3;
  // Mode 1 starts from the weights already in the network, where mode 0 above starts afresh, so
  // they must be filled first.
  one.CodeSettings.RunMode = 1;
  one.NeuralNet.InitRandomWeights();
  const std::vector<float> start = Values(one.NeuralNet.weights);
  ASSERT_EQ(b.Evaluate(one), 1) << b.error.code;
  EXPECT_EQ(Values(one.NeuralNet.weights), start);
}

// Every pass and epoch restarts the worker's timer, so that the supervisor
// times each on its own, and leaves its running flag as it found it.
TEST(GenomeNetwork, TrainingRestartsTheWorkersTimerAndLeavesItsRunningFlag) {
  // Both values are tried, since code that simply set or cleared the flag would pass with one of
  // them.
  for (const std::int32_t active : {0, 1}) {
    NetBench b;
    TimerVars timer;
    timer.active = active;
    b.run.timer = &timer;
    GPGenome g = NetworkStrategy();
    ASSERT_EQ(b.Evaluate(g), 1) << b.error.code;
    EXPECT_GT(timer.startMs.load(), 0) << active;
    EXPECT_EQ(timer.active.load(), active);
  }
}

TEST(GenomeNetwork, TrainSegmentShorterThanTheHorizonGivesCodeThree) {
  NetBench b;
  GPGenome g = NetworkStrategy();
  // The market has only 240 bars, so no bar has another 500 bars after it to learn from.
  g.CodeSettings.DNNBarsAhead = 500;
  EXPECT_EQ(b.Evaluate(g), 0);
  EXPECT_EQ(b.error.code, kErrNoSamples);
}

TEST(GenomeNetwork, EvaluationModeScoresTheWeightsOrFailsWhenTheyDoNotFit) {
  NetBench b;
  GPGenome g = NetworkStrategy();
  g.CodeSettings.RunMode = 2;
  platform::SeedRand(9);
  g.NeuralNet.InitRandomWeights();
  const std::vector<float> weights = Values(g.NeuralNet.weights);
  ASSERT_EQ(b.Network(g), 1) << b.error.code;
  EXPECT_TRUE(b.notices.Saw(L"Starting evaluation of deep neural network..."));
  EXPECT_TRUE(b.notices.Saw(L"Deep neural network evaluated successfully."));
  EXPECT_EQ(Values(g.NeuralNet.weights), weights);  // scored, not trained
  EXPECT_EQ(g.TrainingErrors.count, 0);
  // Without this, the comparison below would also hold if both sides had stayed at zero.
  EXPECT_NE(g.Results.fitness[3], 0.0f);
  for (std::int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(g.Results.fitness[static_cast<std::size_t>(s)], g.NeuralNet.results.fitness[s]);
    EXPECT_EQ(g.Results.metrics[static_cast<std::size_t>(s)].hasResults, 1);
  }

  // A weight count the sizes do not need, and no weight file to read.
  NetBench c;
  GPGenome wrong = NetworkStrategy();
  wrong.CodeSettings.RunMode = 2;
  wrong.NeuralNet.weights.SetSize(5);
  EXPECT_EQ(c.Network(wrong), 0);
  EXPECT_TRUE(c.notices.Saw(L"Deep neural network evaluation cancelled or failed."));
  EXPECT_EQ(c.error.code, kErrNetInputCount);
  for (std::int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(wrong.Results.fitness[static_cast<std::size_t>(s)], 0.0);
    EXPECT_EQ(wrong.Results.metrics[static_cast<std::size_t>(s)].hasResults, 0);
  }
}

TEST(GenomeNetwork, InputsAreScaledBetweenTheirExtremesOverTheLookBack) {
  std::vector<Bar> bars;
  for (int i = 0; i < 30; ++i) {
    // Closes rise by one a bar but drop to 90 at every seventh, so the lowest price keeps entering
    // and leaving the window of 5 bars.
    const double c = i % 7 == 0 ? 90.0 : 100.0 + i;
    bars.push_back(Bar{c, c + 1, c - 1, c});
  }
  NetBench b(bars);
  GPGenome g = NetworkStrategy();
  g.NeuralNet.SetSize(2, 4, 1, 5, 1);
  g.NeuralNet.GetInputTree(0) = MakeTree({{genome_test::kClose}});
  g.NeuralNet.GetInputTree(1) = MakeTree({{genome_test::kConstant, 3, 1}});
  g.CodeSettings.DNNScalingLookback = 5;
  EvalWorkspace& ws = b.ws;
  // The inputs are computed directly here, so the test itself sizes and fills the market state and
  // invalid flag, for one market.
  FitCount(ws.MarketStates, 1);
  FitCount(ws.InvalidFlags, 1);
  ws.InvalidFlags[0] = 0;
  ws.MarketStates[0] = CalcData{};
  // The range starts after the first bar of data and ends before the last, so a row must be
  // counted from firstBar: bars 3 to 28, both included, give 26 rows.
  ws.MarketStates[0].firstBar = 3;
  ws.MarketStates[0].lastBar = 28;
  GPArray<GPArrayF<GPArrayF<double>>> inputs;
  ASSERT_EQ(ComputeNNInputs(g, ws, b.markets, g.CodeSettings, inputs, b.run), 1);
  ASSERT_EQ(inputs.count, 1);
  ASSERT_EQ(inputs[0].count, 26);
  const MarketData& m = b.markets.GetMarket(0);
  for (std::int32_t bar = 3; bar <= 28; ++bar) {
    double lo = m.close[bar], hi = m.close[bar];
    // The window is the bar and the 4 before it, cut off at firstBar. At bar 7 it holds 103 to 106
    // and 90, so the close of 90 scales to 0; at bar 8 the close of 108 is the highest and scales
    // to 1.
    for (std::int32_t k = std::max(3, bar - 4); k < bar; ++k) {
      lo = std::min(lo, m.close[k]);
      hi = std::max(hi, m.close[k]);
    }
    const GPArrayF<double>& v = inputs[0][bar - 3];
    ASSERT_EQ(v.count, 2);
    EXPECT_DOUBLE_EQ(v[0], hi > lo ? (m.close[bar] - lo) / (hi - lo) : 0.0) << bar;
    EXPECT_EQ(v[1], 0.0);  // a constant input has no range
  }
  EXPECT_EQ(inputs[0][0][0], 0.0);  // the first bar has no range yet
}
