#include "eval/SimulateTrades.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "eval/MarketBarMerge.h"
#include "eval/MarketsApart.h"
#include "eval/RunResults.h"
#include "eval/SegmentBars.h"
#include "eval/TradeSimulation.h"
#include "eval/TradingWalk.h"
#include "genome/GPGenome.h"
#include "genome/OrderListQueries.h"
#include "results/MetricIds.h"

namespace {

std::int32_t OutOfMemory(const RunContext& run) {
  run.SetError(kErrOutOfMemory);
  if (run.cancelEvent != nullptr) run.cancelEvent->Set();
  return 0;
}

// Empties the condition series of every market, with a row for `markets` at least.
void ClearConditionSeries(EvalWorkspace& ws, std::int32_t markets) {
  for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries, &ws.LongExitSeries, &ws.ShortExitSeries}) {
    if (s->count < markets) s->SetSize(markets);
    for (std::int32_t i = 0; i < s->count; ++i) s->items[i].count = 0;
  }
}

// Orders of a market with the same category, action and kind count as one: the
// latest signal survives at the place of the group's first order.
void MergeDuplicateOrders(GPArrayF<TradeOrder>& orders) {
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < orders.count; ++i) {
    const TradeOrder& o = orders.items[i];
    std::int32_t j = 0;
    for (; j < kept; ++j) {
      TradeOrder& k = orders.items[j];
      if (k.marketIndex == o.marketIndex && k.category == o.category && k.action == o.action &&
          k.priceKind == o.priceKind)
        break;
    }
    if (j < kept) {
      if (o.signalBar > orders.items[j].signalBar) orders.items[j] = o;
    } else {
      orders.items[kept++] = o;
    }
  }
  orders.count = kept;
}

// Out of line: once a run, it leaves the walk's function room for the helpers its loop takes inline.
[[gnu::noinline]] void BuildNextBarOrders(TradingWalk& w, const GPSettings& b) {
  GPGenome& g = w.g;
  EvalWorkspace& ws = w.ws;
  GPQueueF<TradeOrder>& q = ws.PendingOrders;
  GPArrayF<TradeOrder>& all = ws.OrderScratch;
  if (FitCount(all, std::max(0, q.Count())))
    std::copy(q.items + q.front, q.items + q.front + all.count, all.items);
  else
    all.count = 0;
  q.front = 0;
  q.back = -1;
  MergeDuplicateOrders(all);

  const GPArray<TradeData>& trades = g.Results.metrics[ResultAllSegs].trades;
  for (TradePosInfo& end : g.EndPositions) {
    if (end.position == kFlat) continue;
    for (std::int32_t t = trades.count - 1; t >= 0; --t) {
      if (trades.items[t].marketIndex != end.market) continue;
      if (trades.items[t].isOpen != 0) end.quantity = trades.items[t].quantity;
      break;
    }
  }
  g.NextBarOrders.count = 0;  // the block of the last run is kept
  g.NextBarOrders.error = 0;
  // A run without a single trade computes no final equity: its equity is the start.
  const CMetric& allSet = g.Results.metrics[ResultAllSegs];
  const double equity = allSet.hasResults != 0 && allSet.values.count > MetricFinalEquity
                            ? allSet.values[MetricFinalEquity]
                            : b.StartingEquity;
  for (const TradeOrder& o : all) {
    if (o.marketIndex < 0 || o.marketIndex >= ws.MarketStates.count) continue;
    const CalcData& c = ws.MarketStates.items[o.marketIndex];
    if (o.fillBar <= c.lastBar) continue;
    const TradePosInfo& end = g.EndPositions[o.marketIndex];
    if (o.category == kCategoryExit && end.position == kFlat) continue;
    TradeOrder sized = o;
    if (o.category == kCategoryExit)
      sized.quantity = end.quantity;
    else
      sized.quantity = PositionSize(ws.Sizing, w.markets.GetMarket(o.marketIndex), o.price, o.unitRisk, equity,
                                    b.StartingEquity, c.maxUnitLoss);
    g.NextBarOrders.Add(sized);
  }
}

// The first bar of each market's network predictions, found once per run.
std::int32_t PredictionFirstBar(const GPGenome& g, std::int32_t slot, const MarketData& m) {
  const GPArray<PriceResults>& results = g.NeuralNet.results.priceResults;
  if (slot < 0 || slot >= results.count) return -1;
  return m.FindBarByDate(results[slot].firstDate, 0);
}

}  // namespace

// Reads the run's settings the walk asks: `a` the build's, `b` the strategy's.
void TradingWalk::ReadSettings(const GPSettings& a, const GPSettings& b) {
  endOfDay = FindOrderOfType(kExitEndOfDay, g.LongOrders) > 0 || FindOrderOfType(kExitEndOfDay, g.ShortOrders) > 0;
  endOfWeek = FindOrderOfType(kExitEndOfWeek, g.LongOrders) > 0 || FindOrderOfType(kExitEndOfWeek, g.ShortOrders) > 0;
  longExitAtMarket = FindOrderOfType(kExitAtMarket, g.LongOrders) > 0;
  shortExitAtMarket = FindOrderOfType(kExitAtMarket, g.ShortOrders) > 0;
  bothMarketEntries = g.LongOrders.count > 0 && g.ShortOrders.count > 0 && g.LongOrders[0].type == kEnterAtMarket &&
                      g.ShortOrders[0].type == kEnterAtMarket;
  const std::int32_t wellFormed = b.WellFormedEntries;
  checkStop[0] = wellFormed != 0 && HasStopEntry(g.LongOrders) ? 1 : 0;
  checkStop[1] = wellFormed != 0 && HasStopEntry(g.ShortOrders) ? 1 : 0;
  checkLimit[0] = wellFormed != 0 && HasLimitEntry(g.LongOrders) ? 1 : 0;
  checkLimit[1] = wellFormed != 0 && HasLimitEntry(g.ShortOrders) ? 1 : 0;
  networkFilter = b.IncludeDNN != 0;
  threshold = b.DNNMinPredChange;
  longsTraded = a.MarketSides != 1 && b.MarketSides != 1;
  shortsTraded = a.MarketSides != 0 && b.MarketSides != 0;

  // Over all the run's markets: a market walked alone reads its own slot.
  const std::int32_t all = markets.GetNumMarkets();
  filterReady = networkFilter && FitCount(slots, all) && FitCount(predictionStart, all);
  if (filterReady) {
    std::int32_t slot = 0;
    for (std::int32_t i = 0; i < all; ++i) {
      const MarketData& m = markets.GetMarket(i);
      const bool primary = m.dataSeries == 0 && !IsCurve(m);
      slots[i] = primary ? slot++ : -1;
      predictionStart[i] = primary ? PredictionFirstBar(g, slots[i], m) : -1;
    }
  }

  window = EntryWindow(b);
  limitPerDay = b.LimitEntriesPerDay != 0;
  mostPerDay = b.MaxEntriesPerDay;
  readsWhileHeld = b.WaitForExit == 0;
  signalsFree = !limitPerDay && !networkFilter && window.Always();

  skipQuiet = ws.PassQuietBars;
  skipHeld = skipQuiet && ws.PassHeldBars && !endOfDay && !endOfWeek;
  passEntries = skipQuiet && ws.PassFlatEntryBars && n == 1 && !bothMarketEntries;
}

void TradingWalk::PrepareWalk() {
  pathsKnown = std::min(markets.GetNumMarkets(), static_cast<std::int32_t>(everyPath.size()));
  for (std::int32_t i = 0; i < pathsKnown; ++i)
    everyPath[static_cast<std::size_t>(i)] = PathEveryBar(markets.GetMarket(i), ws.MarketStates.items[i].lastBar);
  briefRunEnds = ws.PassQuietBars && n == 1 && lone < pathsKnown && everyPath[static_cast<std::size_t>(lone)] &&
                 markets.GetMarket(lone).symbol.SymbolType != kSymbolCustomIndicator;
  briefRunEndsOfEach = ws.PassQuietBars && n > 1;
}

std::int32_t SimulateTrades(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, const GPArrayF<SortedBars>& bars,
                            std::int32_t onBuildMarkets, const RunContext& run, RuleSeriesSource& series) {
  TradingWalk w(g, ws, markets, bars, run);
  const GPSettings& a = g.BuildSettings;
  const GPSettings& b = g.CodeSettings;
  const std::int32_t n = markets.GetNumMarkets();
  std::int32_t result = 1;
  // The merged bars are compared with those seen before at most once in the
  // run: nothing changes them before it ends.
  struct RunMark {
    MergedBarsSeen& seen;
    explicit RunMark(MergedBarsSeen& s) : seen(s) { seen.MarkRun(true); }
    ~RunMark() { seen.MarkRun(false); }
  } const runMark(ws.MergedBars);

  // Preparation.
  ws.CurMarket = -1;
  if (!w.sim.PrepareMarkets() || !FitCount(g.EndPositions, n) || !FitCount(ws.QuietRuns, n) ||
      !UpdateClocks(ws, markets))
    return OutOfMemory(run);
  for (std::int32_t i = 0; i < n; ++i) g.EndPositions[i] = TradePosInfo(i);
  for (QuietRun& quiet : ws.QuietRuns) quiet = QuietRun{};
  bool walkable = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries == 0 || IsCurve(m)) walkable = true;
  }
  w.CancelCheck();
  CMetric& all = g.Results.metrics[ResultAllSegs];
  // A genome's block left by its last run mostly holds this run's trades too.
  const bool inOwnBlock = ws.TradesInOwnBlock && all.trades.capacity > 0 && all.trades.items != nullptr;
  LentStorage<GPArray<TradeData>> tradeList(all.trades, ws.RunTrades, !inOwnBlock);
  if (inOwnBlock) w.sim.WriteTradesThrough(&tradeList);
  if (walkable) {
    // The trade list keeps its storage from the genome's last run.
    all.ResetKeepingStorage();
    if (!inOwnBlock && all.trades.capacity < 500) all.trades.Allocate(500);
    // A list of many trades (a long intraday history) grows in a few large
    // steps: each step copies the whole list.
    all.trades.growBy = std::max(1000, bars.count / 8);
    if (all.trades.error != 0 || all.values.count != kMetricCount) return OutOfMemory(run);
    const std::int32_t skip = g.StartSkip > 0 ? g.StartSkip : 0;
    g.BarsBack = g.MaxBarsBack(a) + skip;
    SetSegmentBars(g, ws.MarketStates, markets, ws.InvalidFlags, onBuildMarkets);
    g.BarsBack -= skip;
    bool anyValid = false;
    for (std::int32_t i = 0; i < n; ++i) anyValid = anyValid || ws.InvalidFlags[i] == 0;
    if (!anyValid) {
      run.SetError(kErrNoSamples);
      return 0;
    }
    const std::int32_t room = bars.count < 10 ? 1 : bars.count / 5;
    if (ws.BarPositions.capacity < room)
      ws.BarPositions.Allocate(room);
    else
      ws.BarPositions.error = 0;  // a growth refused in an earlier run left the storage as it was
    ws.BarPositions.count = 0;
    ws.BarPositions.growBy = room;
    if (ws.BarPositions.error != 0) return OutOfMemory(run);
  }

  ClearConditionSeries(ws, n);

  if (walkable) {
    for (std::int32_t i = 0; i < n && result != 0; ++i) {
      const MarketData& m = markets.GetMarket(i);
      if (m.dataSeries != 0 || IsCurve(m) || ws.InvalidFlags[i] != 0) continue;
      if (w.CancelCheck()) break;
      if (series.ComputeRuleSeries(g, ws, markets, i, run) == 0) {
        if (run.error == nullptr || run.error->code != kErrCancelled) result = 0;
        break;
      }
      CalcData& c = ws.MarketStates[i];
      c.barDate = ws.Clocks[i].date[c.firstBar];
      m.GetIntrabarPath(c.firstBar, c.barPath.data());
      c.stepPrice = m.open[c.firstBar];
      c.position = kFlat;
    }
  }
  ws.PendingOrders.front = 0;
  ws.PendingOrders.back = -1;
  ws.PendingOrders.error = 0;  // a growth refused in an earlier run left the storage as it was
  ws.Sizing.FillFrom(b);
  w.ReadSettings(a, b);

  // Walk.
  w.success = result;
  ws.FlatEntryBarsPassed = 0;
  ws.SessionEndsClosed = 0;
  ws.WalksApart = ws.ApartWalksRedone = 0;
  if (walkable && result != 0) {
    w.PrepareWalk();
    // With a lone market every bar is valid (the run would have ended without samples otherwise).
    if (ws.WalkMarketsAlone && n == 1 && ws.InvalidFlags[0] == 0) {
      w.WalkBars<true>();
    } else if (MarketsMayWalkApart(ws, n)) {
      const ApartWalk apart = WalkMarketsApart(w, a, b, inOwnBlock ? &tradeList : nullptr);
      if (apart == ApartWalk::Refused) {
        run.SetError(kErrOutOfMemory);
        w.success = 0;
      } else if (apart == ApartWalk::Again) {
        // The whole run again, over the merged bars: its preparation sets all afresh.
        tradeList.GiveBack();
        ws.WalkMarketsAlone = false;
        const std::int32_t again = SimulateTrades(g, ws, markets, bars, onBuildMarkets, run, series);
        ws.WalkMarketsAlone = true;
        ws.ApartWalksRedone = 1;
        return again;
      }
    } else {
      w.WalkBars<false>();
    }
    // The walk polls at every sixteenth bar it walks: a cancel asked since
    // its last poll is found here (a time-out at the run's end).
    if (!w.stopped) w.CancelCheck();
    // Runs of quiet bars the walk ended in.
    for (std::int32_t i = 0; i < n; ++i)
      if (ws.QuietRuns.items[i].next >= 0) w.EndQuietRun(i, ws.MarketStates.items[i], markets.GetMarket(i));
  }
  ws.QuietBarsPassed = w.skipped - w.heldPassed;
  ws.HeldBarsPassed = w.heldPassed;
  result = w.success;
  // A bar's note refused its room is missing: the results pass would leave its trades out.
  // An order refused its room in the queue is dropped: the trades are not the strategy's.
  if (ws.BarPositions.error != 0 || ws.PendingOrders.error != 0) {
    run.SetError(kErrOutOfMemory);
    result = 0;
  }

  // End of the run.
  if (run.TimedOut()) {
    run.SetError(kErrTimedOut);
    result = 0;
  } else if (walkable && !w.stopped && GlobalStopFlag.load() == 0 && result != 0) {
    g.CountInputs();
    g.Results.keepEquityCurve = g.KeepEquityCurve;
    if (!ComputeRunResults(g.Results, markets, ws, b, a, bars, g.InputCount, run)) result = 0;
    if (run.TimedOut()) {
      run.SetError(kErrTimedOut);
      result = 0;
    }
  }
  if (MemoryExceededFlag.load() != 0) {
    run.SetError(kErrOutOfMemory);
    result = 0;
  }
  ws.TradesWrittenInPlace = tradeList.Lent() ? 0 : 1;
  if (!tradeList.GiveBack()) {
    run.SetError(kErrOutOfMemory);
    result = 0;
  }
  if (GlobalStopFlag.load() != 0 && run.cancelEvent != nullptr) run.cancelEvent->Set();
  BuildNextBarOrders(w, b);

  ws.BarPositions.count = 0;
  ClearConditionSeries(ws, 0);
  return result;
}
