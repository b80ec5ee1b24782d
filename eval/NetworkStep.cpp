/*
 * Takes a genome through its network step: bars and segments are laid out, the input vectors
 * computed, and the network is then either trained or scored with the weights it has.
 * EvaluateNeuralNet fills one NetworkPass in the order its users depend on: segments and usable
 * markets, then inputs, then, for training, the sample lists. A cancel returns 1 just as success
 * does; 0 stands for a failure whose code is in the run's error record, where there is one.
 */
#include <algorithm>

#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"
#include "eval/GenomeNetwork.h"
#include "eval/NetworkPass.h"
#include "eval/RuleSeries.h"
#include "eval/RunContext.h"
#include "eval/SegmentBars.h"
#include "genome/GPGenome.h"
#include "genome/MaxBarsBackOfTree.h"
#include "platform/DateTime.h"

namespace {

// The lowest finite float, so that the first ordinary objective replaces it in NetEvalMax.
constexpr float kLowest = -3.4028234663852886e38f;

// Lays out the markets' usable bars and segments; false when no primary market can be used.
bool LayOutSegments(NetworkPass& pass, EvalWorkspace& ws, std::int32_t onBuildMarkets) {
  GPGenome& g = pass.genome;
  const GPMarkets& markets = pass.markets;
  const std::int32_t n = markets.GetNumMarkets();
  if (!FitCount(ws.MarketStates, n) || !FitCount(ws.InvalidFlags, n) || !FitCount(pass.segments, n) ||
      !FitCount(pass.usable, n)) {
    pass.Fail(2);
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    // The workspace is the caller's and may hold an earlier evaluation's figures, so states and
    // flags are cleared before the segments are laid out.
    ws.MarketStates[i] = CalcData{};
    ws.InvalidFlags[i] = 0;
  }
  // The network's inputs need their history whatever the settings say about
  // counting them for the strategy's code.
  g.BarsBack = g.MaxBarsBack(pass.settings);
  for (const RuleTree& tree : g.NeuralNet.inputTrees)
    g.BarsBack = std::max(g.BarsBack, MaxBarsBackOfTree(tree, pass.settings));
  // BarsBack has to be final by now, as the genome goes in with it: 20 bars for the genome and
  // input trees needing 50 and 35 make it 50.
  SetSegmentBars(g, ws.MarketStates, markets, ws.InvalidFlags, onBuildMarkets);
  bool any = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const CalcData& c = ws.MarketStates[i];
    pass.segments[i] = MarketSegmentBars{c.firstBar, c.lastBar, c.seg0First, c.seg0Last,
                                         c.seg1First, c.seg1Last, c.seg2First, c.seg2Last};
    // Markets that are not primary still get their segments above, but the 0 here keeps them out
    // of the sample lists, the training and the forward pass.
    pass.usable[i] = IsPrimaryMarket(markets.GetMarket(i)) && ws.InvalidFlags[i] == 0 ? 1 : 0;
    any = any || pass.usable[i] != 0;
  }
  if (!any) pass.Fail(3);
  return any;
}

// Per usable market, the shuffled offsets of its training samples: each Train
// bar whose target bar, `horizon` bars on, is still inside the Train segment.
bool MakeTrainingLists(NetworkPass& pass) {
  const std::int32_t n = pass.markets.GetNumMarkets();
  const std::int32_t horizon = pass.settings.DNNBarsAhead;
  for (std::int32_t j = 0; j < n; ++j) {
    if (pass.usable[j] == 0) continue;
    const MarketSegmentBars& s = pass.segments[j];
    // One less than the number of samples. A Train segment of bars 100 to 199 with a horizon of 5
    // gives 94, hence 95 samples: the last, bar 194, has its target on bar 199.
    const std::int32_t samples = s.trainLast - s.trainFirst - horizon;
    if (samples < 0) {
      // One market too short for a single sample ends the whole step, and the event also stops
      // whatever else watches it. Code 3 marks this as a failure rather than a plain cancel.
      if (pass.run.cancelEvent != nullptr) pass.run.cancelEvent->Set();
      pass.Fail(3);
      return false;
    }
    GPArrayF<std::int32_t>& list = pass.trainingLists[j];
    list.SetSize(samples + 1);
    if (list.count != samples + 1) {
      pass.Fail(2);
      return false;
    }
    // Offsets count from the market's first usable bar because its input vectors do: with firstBar
    // 80, Train bar 100 is offset 20.
    for (std::int32_t k = 0; k <= samples; ++k) list[k] = s.trainFirst + k - s.firstBar;
    // Batches are taken from the front of the list, so the shuffle is what makes them random
    // samples.
    ShuffleInts(list.items, list.items + list.count);
  }
  return true;
}

}  // namespace

std::int32_t EvaluateNeuralNet(GPGenome& g, GPGenome* reference, const GPMarkets& markets, std::int32_t train,
                               platform::Event* pauseGate, const GPSettings& settings, EvalWorkspace& ws,
                               const RunContext& run) {
  // Cleared first, since Failed() would otherwise read a code left by an earlier call as this
  // one's.
  if (run.error != nullptr) *run.error = BuildRetErr{};
  NetworkPass pass(g, reference, markets, settings, pauseGate, run);
  bool anyPrimary = false;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i)
    anyPrimary = anyPrimary || IsPrimaryMarket(markets.GetMarket(i));
  if (!anyPrimary) return pass.Fail(3);
  if (g.NeuralNet.GetNumInputs() == 0) return pass.Fail(1);
  if (!LayOutSegments(pass, ws, train)) return 0;
  // Needed for scoring as well: Run takes a market's list by index in mode 3 too, though it leaves
  // the list unread there.
  pass.trainingLists.SetSize(markets.GetNumMarkets());
  if (pass.trainingLists.count != markets.GetNumMarkets()) return pass.Fail(2);

  // Summed afresh on each call and needed before any pass, as training and results both take it:
  // trees of 3 and 5 nodes give 8.
  g.InputCount = 0;  // the nodes of all input trees
  for (const GPArray<GPNode>& tree : g.NeuralNet.inputTrees) g.InputCount += tree.count;
  if (ComputeNNInputs(g, ws, markets, settings, pass.inputs, run) == 0) return pass.Failed() ? 0 : 1;
  pass.Post(L"Done evaluating and scaling neural network inputs.", 1);
  if (pass.Stopped(false)) return pass.Failed() ? 0 : 1;

  // Run modes 0 and 1 train whatever `train` says; in other modes it takes both `train` and a
  // network genome or the network setting.
  const bool training = (train != 0 && (g.IsDNN != 0 || settings.DNNMode != 0)) || settings.RunMode == 0 ||
                        settings.RunMode == 1;
  if (training) {
    pass.Post(L"Training neural network...", 1);
    g.NetEvalMax = kLowest;
    if (!MakeTrainingLists(pass)) return 0;
    g.TrainingErrors.RemoveAll();
    // Convergence points are added to both genomes, so both lists have to start empty.
    if (reference != nullptr) reference->TrainingErrors.RemoveAll();
    const std::int32_t ok = settings.DNNUseAdam != 0 ? TrainNeuralNet(pass) : OptimizeNetWeights(pass);
    if (ok != 0) g.NeuralNet.trainDate = platform::DateTime::Now().Value();
    // A cancelled training returns 1 but gets no training date, which is set on success alone.
    return ok != 0 || !pass.Failed() ? 1 : 0;
  }

  PRNeuralNet& net = g.NeuralNet;
  // Weights in memory are used when their count fits the network's shape; the weight file is read
  // only when it does not.
  if (net.weights.count != net.ExpectedWeightCount() && !net.ReadWeights()) {
    pass.Post(L"Deep neural network evaluation cancelled or failed.", 0);
    return pass.Fail(kErrNetInputCount);  // the weights do not fit the network: a failure must carry its code
  }
  pass.Post(L"Starting evaluation of deep neural network...", 1);
  // Every bar is needed here, since KeepScores below copies the fitness of all four rows.
  if (pass.Run(net, 3) == 0) {
    pass.Post(L"Deep neural network evaluation cancelled or failed.", 0);
    return pass.Failed() ? 0 : 1;
  }
  pass.KeepScores();
  pass.Post(L"Deep neural network evaluated successfully.", 0);
  return 1;
}
