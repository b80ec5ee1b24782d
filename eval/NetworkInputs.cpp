#include <algorithm>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"
#include "eval/RuleSeries.h"
#include "eval/RunContext.h"
#include "genome/GPGenome.h"

constexpr double kZeroRange = 2.220446049250313e-16;  // 2^-52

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
      v.SetAll(0.0);
    }
    for (std::int32_t k = 0; k < inputs; ++k) {
      if (run.StopNow()) return 0;
      std::int32_t index = 0;
      if (EvaluateTree(g, ws, markets, index, x, g.NeuralNet.GetInputTree(k), 0, run) == 0) return 0;
      // Scaled to 0..1 between the extremes of the last `look` bars since the first bar.
      for (std::int32_t b = c.firstBar; b <= last && b < x.count; ++b) {
        double lo = x.items[b], hi = x.items[b];
        for (std::int32_t i = std::max(c.firstBar, b - look + 1); i < b; ++i) {
          lo = std::min(lo, x.items[i]);
          hi = std::max(hi, x.items[i]);
        }
        vectors[b - c.firstBar][k] = hi - lo > kZeroRange ? (x.items[b] - lo) / (hi - lo) : 0.0;
      }
    }
  }
  return 1;
}
