/*
 * Evaluates one genome on a set of markets and, where its settings ask for a stress test, repeats
 * the simulation on varied prices, inputs or start bars. A network genome first goes through its
 * network step and is then simulated as a strategy filtered by the predictions. Run 0 is the
 * unvaried one; each run's metrics and trades gather in the workspace, since the next run writes
 * over the genome's results. At the end they become percentiles in the genome, and scope guards
 * put back the flags and inputs changed on the way.
 */
#include "eval/EvaluateGenome.h"

#include <algorithm>

#include "core/RandomInt.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPPricesDerived.h"
#include "eval/EvalWorkspace.h"
#include "eval/GenomeNetwork.h"
#include "eval/MarketBarMerge.h"
#include "eval/RuleSeries.h"
#include "eval/RunContext.h"
#include "eval/SimulateTrades.h"
#include "genome/Fitness.h"
#include "genome/GPGenome.h"
#include "results/MetricIds.h"

namespace {

// Runs its action on every way out of the scope.
template <class Action>
struct OnLeaving {
  Action action;
  ~OnLeaving() { action(); }
};

// Puts the primary intraday markets of `markets` on the genome's own bar size.
bool ConvertToOwnBarSize(GPGenome& g, GPMarkets& markets, GPArrayF<SortedBars>& bars, const RunContext& run) {
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    MarketData& m = markets.GetMarket(i);
    // Secondary series and curves keep their bars.
    if (m.dataSeries != 0 || IsCurve(m)) continue;
    const std::int32_t fileType = m.symbol.FileBarType;
    if (fileType != kBarIntraday && fileType != kBarTick && fileType != kBarRange) continue;
    m.barType = kBarIntraday;
    m.barSize = g.OptimalBarSize;
    m.ConvertPriceData(run.cancelEvent, &GlobalStopFlag);
  }
  // The merged order is made only after every market is converted, because it has to match the new
  // bars.
  SortMarketBars(bars, markets);
  return bars.error == 0;
}

}  // namespace

std::int32_t Evaluate(GPGenome& g, GPGenome* reference, const GPMarkets& markets, platform::Event* pauseGate,
                      const GPArrayF<SortedBars>& bars, std::int32_t onBuildMarkets, EvalWorkspace& ws,
                      const RunContext& run) {
  // Declared first, so it runs last on every return, after the inputs and flags are restored.
  OnLeaving takeBackRows{[&] { ws.OrderRows.TakeBack(g); }};  // the orders' price rows
  GPSettings& b = g.CodeSettings;
  const bool networkStep = g.IsDNN != 0 || b.DNNMode != 0;
  // After the network step the genome is no network build but a strategy
  // filtered by its network's predictions, which must not train it again.
  const std::int32_t isDNN = g.IsDNN, buildDNN = b.DNNMode, includeDNN = b.IncludeDNN;
  OnLeaving restoreFlags{[&] {
    if (!networkStep) return;
    g.IsDNN = isDNN;
    b.DNNMode = buildDNN;
    b.IncludeDNN = includeDNN;
  }};
  if (networkStep) {
    if (EvaluateNeuralNet(g, reference, markets, onBuildMarkets, pauseGate, b, ws, run) == 0) return 0;
    g.IsDNN = b.DNNMode = 0;
    b.IncludeDNN = 1;
  }

  g.Results.ResetKeepingStorage(networkStep ? 0 : 1);
  if (run.error != nullptr) *run.error = BuildRetErr{};
  g.StartSkip = 0;

  std::int32_t primaries = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries == 0 && !IsCurve(m)) ++primaries;
  }
  const bool randomPrices = b.RandomizePrices != 0, randomInputs = b.RandomizeInputs != 0,
             randomStart = b.RandomizeStartBar != 0;
  g.StressTested = b.StressTest != 0 && primaries > 0 && (randomPrices || randomInputs || randomStart) ? 1 : 0;
  std::int32_t samples = 0;
  if (g.StressTested != 0) {
    // A negative count becomes 0 and 9000 becomes 5000. With 0 only the unvaried run is made,
    // though StressTested stays 1.
    samples = std::clamp(b.MCIterations, 0, 5000);
    ws.SampleTrades.count = 0;
    for (GPArray<GPArrayF<double>>& store : ws.Samples) {
      // One slot more than the samples, for run 0. The store only grows, so a smaller test later
      // leaves surplus slots.
      if (store.count < samples + 1) store.SetSize(samples + 1);
      if (store.count < samples + 1) {
        run.SetError(kErrOutOfMemory);
        return 0;
      }
    }
    g.SampleCount = b.ConfidenceLevel;
  }
  const bool reconvert = primaries > 0 && g.BuildSettings.TryBarSizes != 0 &&
                         (onBuildMarkets == 1 || b.UseOptimalBarSize != 0);
  // The caller's markets are const, so whatever rewrites prices or bar sizes works on a copy.
  const bool copyMarkets = (randomPrices && samples > 0) || reconvert;
  auto freshCopy = [&]() {
    ws.WorkMarkets = markets;
    if (reconvert && !ConvertToOwnBarSize(g, ws.WorkMarkets, ws.WorkBars, run)) {
      run.SetError(kErrOutOfMemory);
      return false;
    }
    // The converted dates may lie where the last copy's lay, with the same
    // count and ends: what was kept of the markets by place is forgotten.
    if (reconvert) ForgetMarkets(ws);
    return true;
  };
  if (copyMarkets && !freshCopy()) return 0;
  // The genome keeps the inputs it came with, whatever the samples did.
  const bool varyInputs = randomInputs && samples > 0;
  // Taken before the first run, so every sample can start from the same inputs.
  if (varyInputs) ws.SavedInputs.CollectFromGenome(g);
  OnLeaving restoreInputs{[&] {
    if (varyInputs) ws.SavedInputs.ApplyToGenome(g);
  }};

  GenomeRuleSeries series;
  std::int32_t result = 1;
  std::int32_t baseCounts[3] = {0, 0, 0};
  // Without samples the body runs once; with 200 it runs 201 times, unless a run fails or time
  // runs out.
  for (std::int32_t j = 0; j <= samples && result != 0 && !run.TimedOut(); ++j) {
    if (j > 0 && randomPrices) {
      // Sample 1 can use the copy made before the loop, which run 0 only read. Later samples need
      // a new one, or their price changes would pile up.
      if (j >= 2 && !freshCopy()) return 0;
      for (std::int32_t i = 0; i < ws.WorkMarkets.GetNumMarkets(); ++i)
        RandomizePrices(ws.WorkMarkets.GetMarket(i), b.PriceChangeProb, b.MaxPriceChangePct, &GlobalStopFlag);
    }
    if (j > 0 && randomInputs) {
      ws.SampleInputs = ws.SavedInputs;
      ws.SampleInputs.VaryInputs(b.InputChangeProb, b.MaxInputChangePct, g.BuildSettings);
      ws.SampleInputs.ApplyToGenome(g);
    }
    // The inner max keeps the upper bound from falling below 1 when the setting is 0 or negative.
    if (j > 0 && randomStart) g.StartSkip = RandomInt(1, std::max(1, b.MaxStartBarChange));
    const GPMarkets& runMarkets = copyMarkets ? ws.WorkMarkets : markets;
    // Randomized prices still run on the caller's merged bars; only a changed bar size needs its
    // own.
    const GPArrayF<SortedBars>& runBars = reconvert ? ws.WorkBars : bars;
    // The copy's prices were written again in place (copied, randomized), so
    // whether its bars hold their opens and closes is found afresh.
    if (copyMarkets) ForgetBrackets(ws);
    ws.RandomPricesRun = j > 0 && randomPrices;
    result = SimulateTrades(g, ws, runMarkets, runBars, onBuildMarkets, run, series);
    ws.RandomPricesRun = false;
    if (result == 0 || samples == 0) continue;
    if (j == 0) {
      // Kept because later runs overwrite the counts; they are put back after the percentiles.
      for (std::int32_t s = 0; s < 3; ++s) baseCounts[s] = g.Results.metrics[static_cast<std::size_t>(s)].tradeCount;
      if (g.KeepEquityCurve != 0) ws.BaseEquityPoints = g.Results.metrics[ResultAllSegs].equityPoints;
    }
    const CMetric& all = g.Results.metrics[ResultAllSegs];
    for (std::int32_t t = 0; t < std::min(all.tradeCount, all.trades.count); ++t) {
      TradeData trade = all.trades[t];
      trade.marketIndex = j;  // the sample the trade came from
      ws.SampleTrades.Add(trade);
    }
    for (std::int32_t s = 0; s < kResultSetCount; ++s) ws.Samples[s][j] = g.Results.metrics[static_cast<std::size_t>(s)].values;
  }
  // Also reached when time ran out during the last run, whose finished result is then given up.
  if (run.TimedOut()) {
    run.SetError(kErrTimedOut);
    result = 0;
  }
  if (samples > 0 && result == 1) {
    CMetric& all = g.Results.metrics[ResultAllSegs];
    all.trades = ws.SampleTrades;
    if (g.KeepEquityCurve != 0) all.equityPoints = ws.BaseEquityPoints;
    for (std::int32_t s = 0; s < kResultSetCount; ++s) {
      GPArray<GPArrayF<double>>& store = ws.Samples[s];
      const std::int32_t kept = store.count;
      // If an earlier test left 1001 slots and this one has 200 samples, the percentiles see 201
      // and the count then returns to 1001.
      store.count = samples + 1;  // only this evaluation's runs
      MetricPercentiles(b.ConfidenceLevel, store, g.Results.metrics[static_cast<std::size_t>(s)]);
      store.count = kept;
    }
    for (std::int32_t s = 0; s < 3; ++s) g.Results.metrics[static_cast<std::size_t>(s)].tradeCount = baseCounts[s];
  }
  g.EvalMarkets.CopyDefinitions(copyMarkets && result == 1 ? ws.WorkMarkets : markets);
  return result;
}
