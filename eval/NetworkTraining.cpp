/*
 * Trains a network by gradient descent with Adam updates. In each epoch TrainNeuralNet takes a
 * random batch from every usable market, passes one gradient through them all and then makes a
 * single optimizer step. The work is done on a separate network that replaces the genome's after
 * the last epoch, so a stop or failure on the way leaves the genome's network as it was.
 * FinishTraining then scores the result over every bar.
 */
#include <algorithm>
#include <cmath>

#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/GenomeNetwork.h"
#include "eval/NetworkPass.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"

namespace {

constexpr double kRate = 0.001, kBeta1 = 0.9, kBeta2 = 0.999, kEpsilon = 1e-8;

}  // namespace

bool AdamOptimizer::Start(std::int32_t count) {
  m_.SetSize(count);
  v_.SetSize(count);
  if (m_.count != count || v_.count != count) return false;
  m_.SetAll(0.0);
  v_.SetAll(0.0);
  t_ = 1;
  return true;
}

void AdamOptimizer::Step(GPArrayF<float>& weights, const GPArrayF<float>& gradient) {
  ++t_;
  // The moment averages start at zero; dividing by these factors scales them up, most in the early
  // steps and hardly at all once t_ is large and both are near 1.
  const double c1 = 1.0 - std::pow(kBeta1, t_);
  const double c2 = 1.0 - std::pow(kBeta2, t_);
  // The smallest count bounds the loop, so arrays of unequal length are not overrun and surplus
  // weights stay unchanged.
  const std::int32_t n = std::min({weights.count, gradient.count, m_.count, v_.count});
  for (std::int32_t i = 0; i < n; ++i) {
    const double g = gradient[i];
    m_[i] = kBeta1 * m_[i] + (1.0 - kBeta1) * g;
    v_[i] = kBeta2 * v_[i] + (1.0 - kBeta2) * g * g;
    // kEpsilon keeps the division defined for a weight whose gradient has been zero so far: both
    // moments are 0 and the weight does not move.
    weights[i] = static_cast<float>(weights[i] - kRate * (m_[i] / c1) / (std::sqrt(v_[i] / c2) + kEpsilon));
  }
}

std::int32_t TrainNeuralNet(NetworkPass& pass) {
  GPGenome& g = pass.genome;
  const GPSettings& s = pass.settings;
  const std::int32_t horizon = std::max(1, s.DNNBarsAhead);
  PRNeuralNet work;
  if (!pass.ShapeNetwork(work)) return 0;
  if (s.RunMode != 1 || !pass.TakeOwnWeights(work)) work.InitRandomWeights();
  pass.Post(platform::FormatW(L"Neural network initialized to size: %d weights.", work.weights.count), 1);
  pass.Hint(11);

  GPArrayF<float> gradient;
  gradient.SetSize(work.weights.count);
  AdamOptimizer adam;
  if (gradient.count != work.weights.count || !adam.Start(work.weights.count)) return pass.Fail(2);
  const std::int32_t n = pass.markets.GetNumMarkets();
  // With no epochs the loop is skipped, and the starting weights go to the genome and are scored.
  for (std::int32_t epoch = 1; epoch <= s.DNNEpochs; ++epoch) {
    // The markets of an epoch share this gradient, so it is cleared here and not between them.
    gradient.SetAll(0.0f);
    {
      NetworkPass::Timed timed(pass);
      for (std::int32_t j = 0; j < n; ++j) {
        if (pass.usable[j] == 0) continue;
        if (pass.Stopped(true)) return 0;
        GPArrayF<std::int32_t>& list = pass.trainingLists[j];
        // A new order each epoch makes the front of the list a new batch: with 500 samples and a
        // batch size of 64, a different 64 are drawn.
        ShuffleInts(list.items, list.items + list.count);
        const std::int32_t batch = std::min(s.DNNBatchSize, list.count);
        if (!work.Train(pass.markets.GetMarket(j), pass.segments[j].firstBar, horizon, g.InputCount, pass.inputs[j],
                        list, batch, gradient, s, pass.control))
          return 0;
      }
      // Reached only when every usable market has been trained on; a stop before it discards the
      // epoch's gradient.
      adam.Step(work.weights, gradient);
      work.weightsUnsaved = 1;
    }
    work.ObjectiveValue(0, s);
    const float error = -work.results.fitness[0];
    pass.Post(platform::FormatW(L"Neural network. Population member %d. Epoch %d. Training error: %lf.", pass.Member(),
                                epoch, static_cast<double>(error)),
              0);
    pass.AddConvergencePoint(error);
  }
  g.NeuralNet = work;
  return FinishTraining(pass, true);
}
