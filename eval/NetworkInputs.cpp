/*
 * Evaluates the genome's network input trees on each bar and scales every value against the
 * extremes of a trailing window that reaches back no further than the market's first bar.
 * ComputeNNInputs stores the scaled values as one vector per bar, while ComputeNNIndicator keeps
 * them as series in the workspace and runs the network over them. Both return 0 as soon as a tree
 * fails or the run is to stop.
 */
#include <algorithm>
#include <cmath>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"
#include "eval/RuleSeries.h"
#include "eval/RunContext.h"
#include "genome/GPGenome.h"

namespace {

constexpr double kZeroRange = 2.220446049250313e-16;  // 2^-52

// The least and greatest of `x` over the last `look` bars up to bar `b`, none before bar `first`.
void Extremes(const GPArrayF<double>& x, std::int32_t first, std::int32_t b, std::int32_t look, double& lo,
              double& hi) {
  // Bar `b` seeds both extremes, so a `look` of 1 gives lo == hi, which the callers scale to 0.
  lo = hi = x.items[b];
  for (std::int32_t i = std::max(first, b - look + 1); i < b; ++i) {
    lo = std::min(lo, x.items[i]);
    hi = std::max(hi, x.items[i]);
  }
}

}  // namespace

std::int32_t ComputeNNInputs(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, const GPSettings& settings,
                             GPArray<GPArrayF<GPArrayF<double>>>& out, const RunContext& run) {
  const std::int32_t n = markets.GetNumMarkets();
  const std::int32_t inputs = g.NeuralNet.GetNumInputs();
  const std::int32_t look = std::max(1, settings.DNNScalingLookback);
  out.RemoveAll();
  out.SetSize(n);
  if (out.count != n) return run.OutOfMemory();
  GPArrayF<double> x;
  for (std::int32_t j = 0; j < n; ++j) {
    // A market passed over keeps its place in `out` with no vectors, so indices still match the
    // markets.
    if (!IsPrimaryMarket(markets.GetMarket(j)) || ws.InvalidFlags[j] != 0) continue;
    ws.SeriesMarket = j;
    const CalcData& c = ws.MarketStates[j];
    const std::int32_t last = std::min(c.lastBar, markets.GetMarket(j).barCount - 1);
    const std::int32_t bars = std::max(0, last - c.firstBar + 1);
    GPArrayF<GPArrayF<double>>& vectors = out[j];
    vectors.SetSize(bars);
    if (vectors.count != bars) return run.OutOfMemory();
    for (GPArrayF<double>& v : vectors) {
      v.SetSize(inputs);
      if (v.count != inputs) return run.OutOfMemory();
      // Bars the tree's series doesn't reach keep this 0.
      v.SetAll(0.0);
    }
    for (std::int32_t k = 0; k < inputs; ++k) {
      if (run.StopNow()) return 0;
      std::int32_t index = 0;
      if (EvaluateTree(g, ws, markets, index, x, g.NeuralNet.GetInputTree(k), 0, run) == 0) return 0;
      // Scaled to 0..1 between the extremes of the last `look` bars since the first bar.
      for (std::int32_t b = c.firstBar; b <= last && b < x.count; ++b) {
        double lo = 0.0, hi = 0.0;
        Extremes(x, c.firstBar, b, look, lo, hi);
        // Vector 0 is bar c.firstBar. With extremes 10 and 20, a value of 15 gives 0.5; a flat
        // window gives 0 instead of dividing by zero.
        vectors[b - c.firstBar][k] = hi - lo > kZeroRange ? (x.items[b] - lo) / (hi - lo) : 0.0;
      }
    }
  }
  return 1;
}

std::int32_t ComputeNNIndicator(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                GPArrayF<double>& out, const RunContext& run) {
  const MarketData& m = markets.GetMarket(market);
  const CalcData& c = ws.MarketStates[market];
  const std::int32_t inputs = g.NNInputTrees.count;
  if (ws.NNInputSeries.count < inputs) ws.NNInputSeries.SetSize(inputs);
  if (ws.NNInputSeries.count < inputs || !FitCount(out, m.barCount)) return run.OutOfMemory();
  std::fill(out.begin(), out.end(), 0.0);
  const std::int32_t look = std::max(1, g.InputLookback);
  for (std::int32_t k = 0; k < inputs; ++k) {
    std::int32_t index = 0;
    GPArrayF<double>& x = ws.NNInputSeries[k];
    if (EvaluateTree(g, ws, markets, index, x, g.NNInputTrees[k], 0, run) == 0) return 0;
    // Scaled to -1..1 between the extremes of the last `look` bars since the first bar.
    GPArrayF<double>& scaled = ws.AlignScratch;
    if (!FitCount(scaled, x.count)) return run.OutOfMemory();
    for (std::int32_t b = 0; b < x.count; ++b) {
      if (b < c.firstBar || b > c.lastBar) {
        scaled.items[b] = 0.0;
        continue;
      }
      double lo = 0.0, hi = 0.0;
      Extremes(x, c.firstBar, b, look, lo, hi);
      // With extremes 10 and 20, a value of 17.5 gives (35 - 30) / 10 = 0.5.
      scaled.items[b] = hi - lo > 0.0 ? (2.0 * x.items[b] - (hi + lo)) / (hi - lo) : 0.0;
    }
    // The workspace series takes the scaled values, and its old block becomes the scratch for the
    // next input.
    std::swap(x, scaled);
    if (run.StopNow()) return 0;
  }
  const std::int32_t h = g.HiddenNodes;
  const GPArrayF<double>& w = g.NNWeights;
  // The weight count alone tells whether there are biases. With 3 inputs and 2 hidden nodes, 11
  // weights mean biases: 0-1 weigh the nodes' outputs, 2 is the output bias, 3-5 and 6 are the
  // first node's input weights and bias, 7-9 and 10 the second's.
  const bool biases = h <= 0 ? w.count == inputs + 1 : w.count == h * (inputs + 2) + 1;
  // Weights past the end of the list count as 0.
  auto weight = [&](std::int32_t i) { return i < w.count ? w.items[i] : 0.0; };
  for (std::int32_t b = std::max(0, c.firstBar); b <= c.lastBar && b < m.barCount; ++b) {
    double sum = 0.0;
    if (h <= 0) {
      for (std::int32_t k = 0; k < inputs; ++k) sum += weight(k) * ws.NNInputSeries[k].items[b];
      if (biases) sum += weight(inputs);
    } else {
      const std::int32_t hiddenStart = h + (biases ? 1 : 0);
      const std::int32_t perHidden = inputs + (biases ? 1 : 0);
      for (std::int32_t l = 0; l < h; ++l) {
        double v = 0.0;
        const std::int32_t base = hiddenStart + l * perHidden;
        for (std::int32_t k = 0; k < inputs; ++k) v += weight(base + k) * ws.NNInputSeries[k].items[b];
        // Biases also choose the hidden activation: negative sums are cut to 0 with them, tanh is
        // used without.
        if (biases) v = std::max(0.0, v + weight(base + inputs));
        else v = std::tanh(v);
        sum += weight(l) * v;
      }
      if (biases) sum += weight(h);
    }
    out.items[b] = std::tanh(sum);
  }
  return 1;
}
