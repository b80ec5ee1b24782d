/*
 * Exercises the training side of PRNeuralNet: the gradient that Train builds for a set of
 * objective records, the fitness that ObjectiveValue derives from metrics, and the random start
 * and mutation of weights. The Train tests share a fixture whose inputs and offsets line up with
 * the price bars from kFirstBar on; RunTrain leaves the outcome in gradient,
 * net.results.metrics[0] and error. RunTrain does not clear error, so a test that checks it after
 * two runs resets it in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/SharedGlobals.h"
#include "network/PRNeuralNet.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/Random.h"

namespace {

using nettest::Objective;

constexpr int kFirstBar = 25;

// A cyclical market and, per bar offset, the scaled closes of the bar and the
// two before it: a series a small network can learn to continue.
class TrainFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<double> closes;
    for (int b = 0; b < 140; ++b) closes.push_back(100.0 + 10.0 * std::sin(b * 0.35) + 0.02 * b);
    prices = nettest::MakeMarket(closes, 20);
    // Stops one bar early because each sample's target is the next bar's close. With 140 bars,
    // bars 25 to 138 give 114 samples, offsets 0 to 113.
    for (int b = kFirstBar; b < prices.barCount - 1; ++b) {
      inputs.Add(nettest::Vector(
          {prices.normalizedClose[b], prices.normalizedClose[b - 1], prices.normalizedClose[b - 2]}));
      offsets.Add(b - kFirstBar);
    }
    control.errorCode = &error;
    control.continueFlag = &continueFlag;
    control.cancel = &cancel;
  }

  // Runs Train over the first n offsets into a fresh zero gradient.
  bool RunTrain(PRNeuralNet& net, const GPSettings& settings, std::int32_t n, int horizon = 1) {
    // Because the gradient starts at zero, a test can tell from it that a refused run added
    // nothing.
    gradient.SetSize(net.weights.count);
    gradient.SetAll(0.0f);
    return net.Train(prices, kFirstBar, horizon, 9, inputs, offsets, n, gradient, settings, control);
  }

  // A network whose output is the constant y for every bar.
  static PRNeuralNet ConstantNetwork(double y) {
    // With all other weights at zero, nothing but the output bias, which is the last weight,
    // reaches the output.
    PRNeuralNet net = nettest::MakeNetwork(3, 1, 2, 1);
    net.weights.SetAll(0.0f);
    net.weights[net.weights.count - 1] = static_cast<float>(y);
    return net;
  }

  GPPrices prices;
  GPArrayF<GPArrayF<double>> inputs;
  GPArrayF<std::int32_t> offsets;
  GPArrayF<float> gradient;
  std::int32_t error = 0;
  std::atomic<std::int32_t> continueFlag{1};
  platform::Event cancel{true, false};
  PRRunControl control;
};

TEST_F(TrainFixture, RefusesAnEmptyBatchOrMismatchedInputs) {
  PRNeuralNet net = nettest::MakeNetwork(3, 1, 2, 1);
  const auto records = nettest::Settings({Objective(0, 0)});
  EXPECT_FALSE(RunTrain(net, records, 0));
  EXPECT_EQ(error, 3);
  for (float g : gradient) EXPECT_EQ(g, 0.0f);

  error = 0;
  PRNeuralNet wider = nettest::MakeNetwork(4, 1, 2, 1);
  EXPECT_FALSE(RunTrain(wider, records, 5));
  EXPECT_EQ(error, 9);
  EXPECT_TRUE(wider.tensors.Empty());
}

TEST_F(TrainFixture, CancelAndTimeOutStopTheBatch) {
  PRNeuralNet net = nettest::MakeNetwork(3, 1, 2, 1);
  const auto records = nettest::Settings({Objective(0, 0)});
  cancel.Set();
  EXPECT_FALSE(RunTrain(net, records, 5));
  EXPECT_EQ(error, 5);
  // Train leaves the event set, so it has to be reset before the next run can get as far as the
  // continue flag.
  EXPECT_TRUE(cancel.IsSet());

  cancel.Reset();
  error = 0;
  continueFlag = 0;
  EXPECT_FALSE(RunTrain(net, records, 5));
  EXPECT_EQ(error, 7);
  EXPECT_TRUE(net.tensors.Empty());
}

// One minimise objective on the squared error: each sample adds 2·w·(y - T)/n
// times its own sensitivity vector, and entry 0 becomes the batch's mean squared error.
TEST_F(TrainFixture, SquaredErrorGradientIsTheWeightedSensitivitySum) {
  PRNeuralNet net = nettest::MakeNetwork(3, 2, 3, 5);
  const double w = 0.75;
  const int n = 6;
  ASSERT_TRUE(RunTrain(net, nettest::Settings({Objective(0, 0, w)}), n));

  ASSERT_TRUE(net.UnpackWeights());
  GPArrayF<float> expected;
  expected.SetSize(net.weights.count);
  expected.SetAll(0.0f);
  double mse = 0.0;
  for (int i = 0; i < n; ++i) {
    TrainingBuffers buffers;
    double y = 0.0;
    net.TrainingPass(inputs[offsets[i]], buffers, y);
    GPArrayF<float> s;
    net.PackWeights(buffers, s);
    const double e = y - prices.normalizedClose[kFirstBar + offsets[i] + 1];
    mse += e * e / n;
    // Each product is formed in double, rounded to float and added sample by sample; the exact
    // comparison below depends on this order of arithmetic. With w 0.75 and n 6 the factor is
    // 0.25·e.
    for (std::int32_t k = 0; k < s.count; ++k)
      expected[k] = expected[k] + static_cast<float>(static_cast<double>(s[k]) * (2.0 * w * e / n));
  }
  for (std::int32_t k = 0; k < expected.count; ++k) ASSERT_EQ(gradient[k], expected[k]) << k;
  EXPECT_NEAR(net.results.metrics[0].values[0], mse, 1e-15);
  EXPECT_EQ(net.results.metrics[0].valid, 1);
}

TEST_F(TrainFixture, TrainingLowersTheSquaredErrorOfALearnableSeries) {
  PRNeuralNet net = nettest::MakeNetwork(3, 1, 4, 8, 0.3);
  const auto records = nettest::Settings({Objective(0, 0)});
  // Returns the error of the weights as they stood on entry, so the effect of the last update
  // shows only in a further call.
  auto trainingError = [&] {
    EXPECT_TRUE(RunTrain(net, records, offsets.count));
    return net.results.metrics[0].values[0];
  };
  const double before = trainingError();
  for (int epoch = 0; epoch < 400; ++epoch) {
    trainingError();
    // Plain gradient descent with step 0.5; RunTrain clears the gradient each epoch, so no step
    // contains an earlier one.
    for (std::int32_t k = 0; k < net.weights.count; ++k) net.weights[k] -= 0.5f * gradient[k];
  }
  const double after = trainingError();
  EXPECT_LT(after, before / 4) << before << " -> " << after;
}

TEST_F(TrainFixture, MaxErrorAtTheFirstSampleStoresNoVector) {
  // The scaled price 0 predicts each bar's rolling low: the first sample of this
  // batch lies furthest above it.
  PRNeuralNet net = ConstantNetwork(0.0);
  // The batch opens with the offset of the largest error, so no later sample can exceed that
  // maximum and cause a vector to be stored.
  GPArrayF<std::int32_t> batch;
  std::int32_t largest = 0;
  double largestError = -1.0;
  for (std::int32_t t = 0; t < offsets.count; ++t) {
    const int b = kFirstBar + t;
    const double e = std::fabs(prices.close[b + 1] - prices.lowestClose[b]);
    if (e > largestError) largestError = e, largest = t;
  }
  batch.Add(largest);
  for (std::int32_t t = 0; t < 8; ++t)
    if (t != largest) batch.Add(t);
  // Only the choice and order of samples change: the offsets still index the full inputs array.
  offsets = batch;
  // A violated condition adds its vector: none was stored, so nothing moves.
  ASSERT_TRUE(RunTrain(net, nettest::Settings({Objective(9, 3, 0.0, 1, 0.0)}), batch.count));
  EXPECT_NEAR(net.results.metrics[0].values[9], largestError, 1e-12);
  for (float g : gradient) EXPECT_EQ(g, 0.0f);
}

// A single gain has no spread, so the ratio is 0 and even a weighted maximise objective adds
// nothing to the gradient.
TEST_F(TrainFixture, GainRatioOfOneSampleIsZero) {
  PRNeuralNet net = nettest::MakeNetwork(3, 1, 2, 3);
  ASSERT_TRUE(RunTrain(net, nettest::Settings({Objective(4, 1, 2.0)}), 1));
  EXPECT_EQ(net.results.metrics[0].values[4], 0.0);
  for (float g : gradient) EXPECT_EQ(g, 0.0f);
}

TEST_F(TrainFixture, TrainingMetricsOfTheErrorsArePercentages) {
  PRNeuralNet net = ConstantNetwork(0.5);
  const int n = 10;
  ASSERT_TRUE(RunTrain(net, nettest::Settings({Objective(6, 3, 0.0, 1, 100.0), Objective(8, 3, 0.0, 1, 100.0),
                                     Objective(12, 3, 0.0, 1, 100.0)}),
                       n));
  double ave = 0.0, largest = 0.0;
  for (int t = 0; t < n; ++t) {
    const int b = kFirstBar + t;
    // An output of 0.5 is the middle of the bar's closing range. The error is taken relative to
    // the actual next close, so predicting 99 for 100 is 1 percent.
    const double p = (prices.highestClose[b] - prices.lowestClose[b]) * 0.5 + prices.lowestClose[b];
    const double pct = 100.0 * std::fabs(prices.close[b + 1] - p) / std::fabs(prices.close[b + 1]);
    ave += pct / n;
    largest = std::max(largest, pct);
  }
  EXPECT_NEAR(net.results.metrics[0].values[6], ave, 1e-12);
  EXPECT_NEAR(net.results.metrics[0].values[8], largest, 1e-12);
  EXPECT_EQ(net.results.metrics[0].values[12], 9.0);  // the complexity
}

TEST(ObjectiveValue, ConditionsAndObjectivesGiveTheFitness) {
  PRNeuralNet net;
  PRMetrics& train = net.results.metrics[0];
  train.values[5] = 50.0;
  train.values[2] = 3.0;
  train.valid = 1;
  struct Case {
    std::vector<PROptSettings> records;
    float fitness;
  };
  // A condition contributes the amount by which it is missed, as a negative number, and nothing
  // once met; an objective contributes weight times value, negated when minimised. The fourth case
  // is -2·3 for the objective and 40 - 50 for the condition, -16 in all.
  const Case cases[] = {
      {{Objective(5, 3, 0.0, 0, 55.0)}, -5.0f},                                  // short of "at least 55"
      {{Objective(5, 3, 0.0, 0, 45.0), Objective(5, 3, 0.0, 1, 60.0)}, 0.0f},    // both met
      {{Objective(2, 1, 2.0)}, 6.0f},                                            // maximise
      {{Objective(2, 0, 2.0), Objective(5, 3, 0.0, 1, 40.0)}, -16.0f},           // minimise, over "at most 40"
      {{Objective(2, 1, 2.0, 0, 0.0)}, 6.0f},
  };
  for (const Case& c : cases) {
    net.ObjectiveValue(0, nettest::Settings(c.records));
    EXPECT_FLOAT_EQ(net.results.fitness[0], c.fitness);
  }
  // A leftover fitness must be overwritten with 0, not kept, when the segment has no valid
  // metrics.
  net.results.fitness[1] = 3.0f;
  net.ObjectiveValue(1, nettest::Settings({Objective(2, 1, 2.0)}));  // a segment without valid metrics
  EXPECT_EQ(net.results.fitness[1], 0.0f);
}

TEST(RandomWeights, InitialWeightsFollowTheLayout) {
  platform::SeedRand(17);
  PRNeuralNet net;
  ASSERT_TRUE(net.SetSize(3, 4, 2, 10, 1));
  net.InitRandomWeights();
  ASSERT_TRUE(net.UnpackWeights());
  const double limit = 1.996 * std::sqrt(2.0 / 4) * 5.0;
  for (int g = 0; g < 4; ++g) {
    for (float b : net.tensors.B[g]) EXPECT_EQ(b, g == 1 ? 1.0f : 0.0f);
    for (float w : net.tensors.W[g]) EXPECT_LE(std::fabs(w), limit);
  }
  for (float w : net.tensors.out) EXPECT_NE(w, 0.0f);
  EXPECT_EQ(net.tensors.outBias, 0.0f);
}

// The percentage becomes a whole number of steps, rounded down: 0.4% of 200 weights is 0.8, so
// none, and 5% is 10.
TEST(RandomWeights, MutationChangesTheGivenShareOfWeights) {
  platform::SeedRand(3);
  GPArrayF<float> w;
  for (int k = 0; k < 200; ++k) w.Add(1.0f);
  GPArrayF<float> unchanged = w;
  PRNeuralNet::MutateWeights(w, 0.0);
  PRNeuralNet::MutateWeights(w, 0.4);  // 0.8 weights: none
  for (int k = 0; k < 200; ++k) EXPECT_EQ(w[k], 1.0f);

  PRNeuralNet::MutateWeights(w, 5.0);  // ten steps of at most 0.5·1.995
  int changed = 0;
  for (int k = 0; k < 200; ++k) {
    if (w[k] != unchanged[k]) ++changed;
    // The bounds allow for several steps falling on the same weight: one weight may take all ten,
    // and then it is the only one changed.
    EXPECT_LE(std::fabs(w[k] - 1.0f), 10 * 0.998f);
  }
  EXPECT_GE(changed, 1);
  EXPECT_LE(changed, 10);
}

}  // namespace
