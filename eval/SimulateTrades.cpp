#include "eval/SimulateTrades.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/SharedGlobals.h"
#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "eval/AppendInPlace.h"
#include "eval/HeldBars.h"
#include "eval/MarketBarMerge.h"
#include "eval/OrderReach.h"
#include "eval/RunResults.h"
#include "eval/SegmentBars.h"
#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"
#include "genome/OrderListQueries.h"
#include "results/MetricIds.h"
#include "rules/CalendarNodes.h"

namespace {

constexpr std::int32_t kFriday = 5;  // day of week of a date, 0 = Sunday

bool IsCurve(const MarketData& m) { return m.symbol.SymbolType == kSymbolEquityCurve; }

// Whether a bar at `time` closes the market's session (tick and range bars keep no sessions).
// Read off its terms, which hold the market's bar type for the run.
bool LastBarOfSession(const MarketTerms& terms, std::int32_t time) {
  return terms.barType != kBarTick && terms.barType != kBarRange && time == terms.sessionEnd;
}

std::int32_t SeriesAt(const ConditionSeries& series, std::int32_t market, std::int32_t bar) {
  if (market >= series.count) return 0;
  const GPArrayF<std::int32_t>& s = series.items[market];
  return bar >= 0 && bar < s.count ? s.items[bar] : 0;
}

// The time of day in which entries may be placed, its bounds worked out once per run.
class EntryWindow {
 public:
  explicit EntryWindow(const GPSettings& b) : always_(b.EntryWindow == 0) {
    if (always_) return;
    start_ = DateTimeToHHMM(b.EntryStartTime);
    end_ = DateTimeToHHMM(b.EntryEndTime);
  }
  bool Always() const { return always_; }
  bool Open(std::int32_t t) const {
    if (always_) return true;
    if (start_ < end_) return start_ <= t && t < end_;
    if (start_ == end_) return t == start_;
    return t >= start_ || t < end_;
  }

 private:
  bool always_;
  std::int32_t start_ = 0, end_ = 0;
};

// A market's row of a condition series, read as 0 past its end.
struct SignalRow {
  const std::int32_t* items = nullptr;
  std::int32_t count = 0;

  SignalRow() = default;
  SignalRow(const ConditionSeries& series, std::int32_t market) {
    if (market >= series.count) return;
    items = series.items[market].items;
    count = items != nullptr ? series.items[market].count : 0;
  }
  std::int32_t At(std::int32_t bar) const { return bar >= 0 && bar < count ? items[bar] : 0; }
};

// The first bar in [from, to) on which either row holds, or `to`. Inlined:
// the quiet runs ask it at most flat bars, the held runs once per run.
[[gnu::always_inline]] inline std::int32_t NextSignalBar(const SignalRow& a, const SignalRow& b, std::int32_t from,
                                                         std::int32_t to) {
  const std::int32_t na = std::min(a.count, to), nb = std::min(b.count, to);
  const std::int32_t both = std::min(na, nb);
  std::int32_t x = std::max(from, 0);
  // Eight bars at a time: most of a quiet run holds no signal at all.
#if defined(__SSE2__)
  // One lane a bar; the first lane whose two rows are not both 0 is the bar.
  const __m128i zero = _mm_setzero_si128();
  for (; x + 8 <= both; x += 8) {
    auto load = [](const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i first = _mm_or_si128(load(a.items + x), load(b.items + x));
    const __m128i second = _mm_or_si128(load(a.items + x + 4), load(b.items + x + 4));
    // Two mask bits a bar, set where it holds none.
    const int quiet = _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi32(first, zero), _mm_cmpeq_epi32(second, zero)));
    if (quiet != 0xFFFF) return x + std::countr_one(static_cast<unsigned>(quiet)) / 2;
  }
#else
  for (; x + 8 <= both; x += 8) {
    std::int32_t any = 0;
    for (std::int32_t k = 0; k < 8; ++k) any |= a.items[x + k] | b.items[x + k];
    if (any != 0) break;
  }
#endif
  for (; x < both; ++x)
    if ((a.items[x] | b.items[x]) != 0) return x;
  const SignalRow& longer = na > nb ? a : b;
  for (const std::int32_t n = std::max(na, nb); x < n; ++x)
    if (longer.items[x] != 0) return x;
  return to;
}

// Whether a market's every bar up to `last` has its four-step path: the walk
// may then pass over bars and take up the path of the last one alone. Inlined
// into the look for a quiet run, asked at most flat bars.
[[gnu::always_inline]] inline bool PathEveryBar(const MarketData& m, std::int32_t last) {
  // Compared one by one: the smallest of a list is taken through memory.
  return last < m.barCount && last < m.open.count && last < m.high.count && last < m.low.count &&
         last < m.close.count;
}

// What the queue holds of the market at `bar`: none of its orders, only
// orders expired before it, or an order still pending.
enum class QueuedOfMarket { None, Expired, Pending };
QueuedOfMarket QueuedOf(const GPQueueF<TradeOrder>& q, std::int32_t market, std::int32_t bar) {
  QueuedOfMarket held = QueuedOfMarket::None;
  // From the back: a pending order is mostly an entry its last close placed there.
  for (std::int32_t i = q.back; i >= q.front; --i) {
    if (q.items[i].marketIndex != market) continue;
    if (q.items[i].fillBar >= bar) return QueuedOfMarket::Pending;
    held = QueuedOfMarket::Expired;
  }
  return held;
}

// Whether none of the market's queued orders is an entry.
bool NoEntriesOf(const GPQueueF<TradeOrder>& q, std::int32_t market) {
  for (std::int32_t i = q.front; i <= q.back; ++i)
    if (q.items[i].marketIndex == market && q.items[i].category == kCategoryEntry) return false;
  return true;
}

// The run's state that the walk and its helpers share.
struct Walk {
  GPGenome& g;
  EvalWorkspace& ws;
  const GPMarkets& markets;
  const RunContext& run;
  TradeSimulation sim;
  bool stopped = false;
  // The run's cancel event, held here: the walk polls it at every sixteenth bar it walks and at its end.
  decltype(RunContext::cancelEvent) const cancelEvent = run.cancelEvent;

  // Polls the cancel event and the global stop flag; a stop sets the event for every other worker.
  bool CancelCheck() {
    const bool cancel = (cancelEvent != nullptr && cancelEvent->IsSet()) || GlobalStopFlag.load() != 0;
    if (!cancel) return false;
    if (cancelEvent != nullptr) cancelEvent->Set();
    stopped = true;
    run.SetErrorOnce(kErrCancelled);
    return true;
  }
};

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
[[gnu::noinline]] void BuildNextBarOrders(Walk& w, const GPSettings& b) {
  GPGenome& g = w.g;
  EvalWorkspace& ws = w.ws;
  GPQueueF<TradeOrder>& q = ws.PendingOrders;
  GPArrayF<TradeOrder>& all = ws.OrderScratch;
  const std::int32_t n = std::max(0, q.Count());
  if (!FitCount(all, n)) all.count = 0;
  for (std::int32_t k = 0; k < all.count; ++k) {
    all.items[k] = q.Front();
    q.Pop();
  }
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

std::int32_t SimulateTrades(GPGenome& g, EvalWorkspace& ws, const GPMarkets& markets, const GPArrayF<SortedBars>& bars,
                            std::int32_t onBuildMarkets, const RunContext& run, RuleSeriesSource& series) {
  Walk w{g, ws, markets, run, TradeSimulation(g, ws, markets, run)};
  const GPSettings& a = g.BuildSettings;
  const GPSettings& b = g.CodeSettings;
  const std::int32_t n = markets.GetNumMarkets();
  std::int32_t result = 1;

  // Preparation.
  ws.CurMarket = -1;
  if (!w.sim.PrepareMarkets() || !FitCount(g.EndPositions, n) || !FitCount(ws.QuietRuns, n) ||
      !UpdateClocks(ws, markets)) {
    run.SetError(kErrOutOfMemory);
    if (run.cancelEvent != nullptr) run.cancelEvent->Set();
    return 0;
  }
  for (std::int32_t i = 0; i < n; ++i) g.EndPositions[i] = TradePosInfo(i);
  for (QuietRun& quiet : ws.QuietRuns) quiet = QuietRun{};
  ws.QuietExpiredDropped = 0;
  bool anyTrading = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries == 0 || IsCurve(m)) anyTrading = true;
  }
  w.CancelCheck();
  CMetric& all = g.Results.metrics[ResultAllSegs];
  // A genome's block left by its last run mostly holds this run's trades too.
  const bool inOwnBlock = ws.TradesInOwnBlock && all.trades.capacity > 0 && all.trades.items != nullptr;
  LentStorage<GPArray<TradeData>> tradeList(all.trades, ws.RunTrades, !inOwnBlock);
  if (inOwnBlock) w.sim.WriteTradesThrough(&tradeList);
  bool walkable = anyTrading;
  if (anyTrading) {
    // The trade list keeps its storage from the genome's last run.
    all.ResetKeepingStorage();
    if (!inOwnBlock && all.trades.capacity < 500) all.trades.Allocate(500);
    all.trades.growBy = 1000;
    if (all.trades.error != 0 || all.values.count != kMetricCount) {
      run.SetError(kErrOutOfMemory);
      if (run.cancelEvent != nullptr) run.cancelEvent->Set();
      return 0;
    }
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
    if (ws.BarPositions.error != 0) {
      run.SetError(kErrOutOfMemory);
      if (run.cancelEvent != nullptr) run.cancelEvent->Set();
      return 0;
    }
  }

  const bool endOfDay = FindOrderOfType(kExitEndOfDay, g.LongOrders) > 0 || FindOrderOfType(kExitEndOfDay, g.ShortOrders) > 0;
  const bool endOfWeek =
      FindOrderOfType(kExitEndOfWeek, g.LongOrders) > 0 || FindOrderOfType(kExitEndOfWeek, g.ShortOrders) > 0;
  const bool longExitAtMarket = FindOrderOfType(kExitAtMarket, g.LongOrders) > 0;
  const bool shortExitAtMarket = FindOrderOfType(kExitAtMarket, g.ShortOrders) > 0;

  for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries, &ws.LongExitSeries, &ws.ShortExitSeries}) {
    if (s->count < n) s->SetSize(n);
    for (std::int32_t i = 0; i < s->count; ++i) s->items[i].count = 0;
  }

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
  ws.Sizing.FillFrom(b);
  const bool bothMarketEntries = g.LongOrders.count > 0 && g.ShortOrders.count > 0 &&
                                 g.LongOrders[0].type == kEnterAtMarket && g.ShortOrders[0].type == kEnterAtMarket;
  const std::int32_t wellFormed = b.WellFormedEntries;
  const std::int32_t checkStop[2] = {wellFormed != 0 && HasStopEntry(g.LongOrders) ? 1 : 0,
                                     wellFormed != 0 && HasStopEntry(g.ShortOrders) ? 1 : 0};
  const std::int32_t checkLimit[2] = {wellFormed != 0 && HasLimitEntry(g.LongOrders) ? 1 : 0,
                                      wellFormed != 0 && HasLimitEntry(g.ShortOrders) ? 1 : 0};
  const bool networkFilter = b.IncludeDNN != 0;
  const double threshold = b.DNNMinPredChange;
  const bool longsTraded = a.MarketSides != 1 && b.MarketSides != 1;
  const bool shortsTraded = a.MarketSides != 0 && b.MarketSides != 0;

  // Per market: where its network predictions start (the predictions are
  // numbered over the primary markets that hold prices).
  GPArrayF<std::int32_t>& slots = ws.NetworkSlot;
  GPArrayF<std::int32_t>& predictionStart = ws.PredictionFirstBar;
  const bool filterReady = networkFilter && FitCount(slots, n) && FitCount(predictionStart, n);
  if (filterReady) {
    std::int32_t slot = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      const MarketData& m = markets.GetMarket(i);
      const bool primary = m.dataSeries == 0 && !IsCurve(m);
      slots[i] = primary ? slot++ : -1;
      predictionStart[i] = primary ? PredictionFirstBar(g, slots[i], m) : -1;
    }
  }
  // The prediction for a bar, counted from the predictions' own first bar (a
  // stress sample's start skip moves the market's first bar, not theirs).
  auto prediction = [&](std::int32_t market, std::int32_t bar, double& p) {
    if (!filterReady || slots[market] < 0 || predictionStart[market] < 0) return false;
    const GPArrayF<float>& pred = g.NeuralNet.results.priceResults[slots[market]].predicted;
    const std::int32_t k = bar - predictionStart[market];
    if (k < 0 || k >= pred.count) return false;
    p = pred.items[k];
    return true;
  };
  // The sides the network filter lets enter at a bar whose close is `close`.
  struct SidesAllowed {
    bool longs = true, shorts = true;
  };
  auto filterAllows = [&](std::int32_t market, std::int32_t bar, double close) {
    SidesAllowed allowed;
    if (!networkFilter) return allowed;
    double p = 0.0;
    const bool have = prediction(market, bar, p);
    allowed.longs = have && p - close > threshold;
    allowed.shorts = have && close - p > threshold;
    return allowed;
  };

  const EntryWindow window(b);
  const bool limitPerDay = b.LimitEntriesPerDay != 0;
  const std::int32_t mostPerDay = b.MaxEntriesPerDay;
  // Whether a held market reads entry signals: mostly it waits for its exit.
  const bool readsWhileHeld = b.WaitForExit == 0;
  // Nothing but its signal decides whether a flat close enters a side.
  const bool signalsFree = !limitPerDay && !networkFilter && window.Always();

  // Quiet bars. A flat market with no order in the queue changes nothing on a
  // bar at whose close it places no entry: no fill, no bar event, no order.
  // The walk passes over such bars and, at the market's next walked bar or at
  // the end, leaves its record as the bar-by-bar walk would have.

  // Whether the flat market places an entry at the close of `bar`, with
  // `today` entries on the bar's day.
  auto entryDue = [&](std::int32_t market, const MarketData& m, const MarketClock& clock, std::int32_t bar,
                      std::int32_t longSignal, std::int32_t shortSignal, std::int32_t today) {
    const std::int32_t time = clock.time.items[bar];
    if (!window.Open(time)) return false;
    if (limitPerDay && today >= mostPerDay && !LastBarOfSession(ws.Terms.items[market], time)) return false;
    const SidesAllowed allowed = filterAllows(market, bar, m.close.items[bar]);  // the close step's price
    return (longSignal != 0 && allowed.longs) || (shortSignal != 0 && allowed.shorts);
  };
  // The end (exclusive) of the run of quiet bars from `bar` of a flat market
  // without orders: the first bar where an entry is due, or its last bar,
  // which settles its end position.
  auto quietEnd = [&](std::int32_t market, const CalcData& c, const MarketData& m, std::int32_t bar) {
    const MarketClock& clock = ws.Clocks.items[market];
    const SignalRow longs = longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
    const SignalRow shorts = shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
    // Where nothing but its signals decides, an entry is due at the first bar either row holds.
    if (signalsFree) return NextSignalBar(longs, shorts, bar, c.lastBar);
    // The day's entries drop to 0 at the first bar of another day than the last walked bar's.
    std::int32_t today = c.entriesToday, dated = bar;
    for (std::int32_t x = bar; (x = NextSignalBar(longs, shorts, x, c.lastBar)) < c.lastBar; ++x) {
      for (; today != 0 && dated <= x; ++dated)
        if (clock.date.items[dated] != (dated == bar ? c.barDate : clock.date.items[dated - 1])) today = 0;
      if (entryDue(market, m, clock, x, longs.At(x), shorts.At(x), today)) return x;
    }
    return c.lastBar;
  };
  // Held bars. A market holding a position whose only orders are the exits
  // its last close kept where they stand changes, on a bar that reaches none
  // of them and at whose close no entry is due, nothing but its record, its
  // note of the held bar and the exits' bars. The walk passes over such bars,
  // moving the exits on and noting each bar as it passes (the queue and the
  // notes are shared with the other markets' bars), and leaves the record as
  // for quiet bars.

  // The end (exclusive) of the run of held bars from `bar` of a market whose
  // only orders are its `exits` standing exits: the first bar where one may be
  // reached or an entry may be due, or its last bar.
  // `low` and `high`: the exits' band.
  auto heldEnd = [&](std::int32_t market, const CalcData& c, const MarketData& m, std::int32_t bar,
                     std::int32_t exits, double& low, double& high) {
    const GPQueueF<TradeOrder>& q = ws.PendingOrders;
    if (!HeldExitBand(q.items + q.front, exits, bar, ws.Terms.items[market], low, high)) return bar;
    std::int32_t to = c.lastBar;
    if (readsWhileHeld) {
      const SignalRow longs = longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
      const SignalRow shorts = shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
      to = NextSignalBar(longs, shorts, bar, to);
    }
    return FirstBarLeavingBand(m, low, high, bar, to, ws.ScanBracketedBars && ws.Brackets.items[market].all);
  };
  std::int32_t heldPassed = 0;
  // The close of a held bar passed over where the market's exits are placed
  // ahead of the front at each close, as its last close placed them; false
  // (and nothing changed) where the bar has to be walked. Other markets'
  // bars come between such a run's bars, and the ring of held exits passes
  // over them with the run's: the run's end, as far as the market's own
  // prices and signals tell, is sought at its beginning (SeekHeldRunEnds),
  // so that its later bars ask only whether they come before it.
  struct RequeuedRun {
    double low = 0.0, high = 0.0;  // the exits' band
    const double *open = nullptr, *high_ = nullptr, *low_ = nullptr, *close = nullptr;
    SignalRow longs, shorts;  // read where a held market may enter
    bool reads = false;       // whether it may: mostly it waits for its exit
    // The bar whose path left the band and ended the run, -1 none: a run
    // begun there would find it so, as the band stays while the position does.
    std::int32_t bandLeft = -1;
    // Where sought: the first bar from the run's beginning whose path leaves
    // the band; where none does before the run's end (requeuedEnds), the
    // search's end, which may lie one past it.
    std::int32_t bandEnd = 0;
    // The last bar the run's requeue turned away, -1 none.
    std::int32_t refused = -1;
    // Whether the fields above that stay for the whole walk (the prices,
    // signal rows and whether the market may begin such runs at all) are set.
    bool prepared = false, fits = false;
    bool bracketed = false;  // the look for the bar that leaves the band reads highs and lows alone
  };
  const bool seekRunEnds = ws.SeekHeldRunEnds;
  const bool skipRefused = ws.SkipRefusedRunStarts;
  std::array<RequeuedRun, 8> requeuedRuns;  // the markets whose exits renewal places ahead
  // Each run's end where sought: the first bar from its beginning whose path
  // leaves the band or that reads an entry signal. Held apart from the rest
  // in a small array, which measured cheaper than a field of the run: the
  // runs' beginnings and requeuedBarClear read it alone.
  std::array<std::int32_t, 8> requeuedEnds{};
  // Whether market `market`'s bar `bar` has just ended its run of requeued
  // exits, leaving their band.
  auto leftRequeuedBand = [&](std::int32_t market, std::int32_t bar) {
    return n > 1 && market < static_cast<std::int32_t>(requeuedRuns.size()) &&
           requeuedRuns[static_cast<std::size_t>(market)].bandLeft == bar;
  };
  // The note of a held bar passed over.
  auto noteHeld = [&](std::int32_t market, std::int32_t bar) {
    GPArrayF<BarPosInfo>& notes = ws.BarPositions;
    notes.items[notes.count++] = BarPosInfo{market, bar, ws.OpenTrade[market], -1, -1};
    ++heldPassed;
  };
  // Whether such a bar may be passed as far as the market's own record
  // tells: its path inside the exits' band, no entry signal, and room for its
  // note. A bar whose path leaves the band is noted as such: no run begins there.
  // Inlined into each of its three callers: the ring's loop asks it at most of its bars.
  auto requeuedBarClear = [&](std::int32_t market, std::int32_t bar) __attribute__((always_inline)) {
    RequeuedRun& r = requeuedRuns[static_cast<std::size_t>(market)];
    if (seekRunEnds) {
      if (bar >= requeuedEnds[static_cast<std::size_t>(market)]) {
        if (bar == r.bandEnd) r.bandLeft = bar;
        return false;
      }
      const GPArrayF<BarPosInfo>& notes = ws.BarPositions;
      return notes.count < notes.capacity;
    }
    if (!PricesInsideBand(r.open[bar], r.high_[bar], r.low_[bar], r.close[bar], r.low, r.high)) {
      r.bandLeft = bar;
      return false;
    }
    const GPArrayF<BarPosInfo>& notes = ws.BarPositions;
    return (!r.reads || (r.longs.At(bar) | r.shorts.At(bar)) == 0) && notes.count < notes.capacity;
  };
  // A later bar of such a run: out of line, apart from the walk's registers.
  auto requeueHeldAgain = [&](std::int32_t market, std::int32_t bar) __attribute__((noinline)) {
    if (!requeuedBarClear(market, bar)) return false;
    if (!w.sim.MoveHeldRing(market, bar) && !w.sim.RequeueHeldExitsOnBar(bar) && !w.sim.RenewHeldExitsAtFront(bar)) {
      requeuedRuns[static_cast<std::size_t>(market)].refused = bar;
      return false;
    }
    noteHeld(market, bar);
    return true;
  };
  // The run's first bar.
  auto requeueHeld = [&](std::int32_t market, std::int32_t bar) {
    if (!requeuedBarClear(market, bar) || !w.sim.RequeueHeldExits(ws.MarketStates.items[market].position, bar))
      return false;
    noteHeld(market, bar);
    return true;
  };
  // The close of a held bar passed over, as the walk's would have been; false
  // (and nothing changed) where the bar has to be walked.
  auto keepHeld = [&](std::int32_t market, std::int32_t bar, std::int32_t exits) {
    if (exits < 0) return requeueHeldAgain(market, bar);  // exits placed ahead of the front at each close
    w.sim.SettleHeldExits();
    const GPQueueF<TradeOrder>& q = ws.PendingOrders;
    GPArrayF<BarPosInfo>& notes = ws.BarPositions;
    // Another market's orders may have come in between the exits; a bar
    // whose note needs more room is walked, which grows the notes.
    if (q.Count() < exits || q.items[q.front + exits - 1].marketIndex != market || notes.count >= notes.capacity)
      return false;
    if (!w.sim.KeepHeldExits(ws.MarketStates.items[market].position, bar)) return false;
    noteHeld(market, bar);
    return true;
  };

  // With several markets the exits mostly stand at the back, behind the
  // other markets' placed since (the run's count of them negative). Out of
  // line, apart from the lone market's runs.
  auto beginRequeuedRun = [&](std::int32_t market, CalcData& c, const MarketData& m,
                              std::int32_t bar) __attribute__((noinline)) {
    const GPQueueF<TradeOrder>& q = ws.PendingOrders;
    if (market >= static_cast<std::int32_t>(requeuedRuns.size())) return 0;
    RequeuedRun& r = requeuedRuns[static_cast<std::size_t>(market)];
    // A bar the requeue of the run under way has just turned away: a new
    // run's requeue would find the queue as that one left it, and refuse it too.
    if (skipRefused && r.refused == bar) {
      ++ws.RefusedRunStartsSkipped;
      return 0;
    }
    // (A bar whose path has just left the band is turned away before this is asked.)
    // What stays for the whole walk is worked out at the market's first try.
    if (!r.prepared) {
      r.prepared = true;
      r.fits = PathEveryBar(m, c.lastBar) && m.symbol.SymbolType != kSymbolCustomIndicator;
      r.open = m.open.items, r.high_ = m.high.items, r.low_ = m.low.items, r.close = m.close.items;
      const bool reads = readsWhileHeld;
      r.longs = reads && longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
      r.shorts = reads && shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
      r.reads = reads && (longsTraded || shortsTraded);
      r.bracketed = ws.ScanBracketedBars && ws.Brackets.items[market].all;
    }
    if (!r.fits) return 0;
    // Mostly the bar that does not begin a run is one that reaches an exit:
    // the band of the exits remembered, the same as theirs in the queue where
    // a run may begin, sends it to be walked at once.
    const bool banded = ws.RequeueHeldDirectly;
    std::int32_t first = 0;
    const std::int32_t exits = banded ? w.sim.RememberedHeldExits(c.position, m, bar, r.low, r.high, first)
                                      : w.sim.TrailingSteadyExits(c.position, bar, first);
    if (exits <= 0) return 0;
    if (!banded && !HeldExitBand(q.items + first, exits, bar, ws.Terms.items[market], r.low, r.high)) return 0;
    // The bars before the run's last all have their path (PathEveryBar).
    const std::int32_t last = c.lastBar;
    const std::int32_t signal = seekRunEnds && r.reads ? NextSignalBar(r.longs, r.shorts, bar, last) : last;
    // Where the bar is known inside the band, the look ahead for the bar that
    // leaves it waits until the run has begun (a start the requeue turns away
    // needs none), and starts past the bar; until then the bar asks only
    // whether an entry is due at it.
    const bool seekLater = seekRunEnds && banded;
    auto seekBandEnd = [&](std::int32_t from) __attribute__((always_inline)) {
      r.bandEnd = FirstBarLeavingBand(m, r.low, r.high, from, std::min(signal + 1, last), r.bracketed);
      requeuedEnds[static_cast<std::size_t>(market)] = std::min(r.bandEnd, signal);
    };
    if (seekLater) {
      r.bandEnd = -1;
      requeuedEnds[static_cast<std::size_t>(market)] = signal;
    } else if (seekRunEnds) {
      seekBandEnd(bar);
    }
    c.stepStartPosition = c.position;  // as at the bar's close
    if (!requeueHeld(market, bar)) return 0;
    if (seekLater) seekBandEnd(bar + 1);
    // Where sought, the run's end is the quiet run's end: the bar there,
    // which requeuedBarClear would turn away, is walked without that look,
    // and the bars before it ask no more than a quiet run's.
    const std::int32_t end = seekRunEnds ? requeuedEnds[static_cast<std::size_t>(market)] : c.lastBar;
    ws.QuietRuns.items[market] = QuietRun{bar, bar + 1, end, -exits};
    return 1;
  };

  // Per market of the first few, whether its held runs may be passed over
  // as far as its prices tell (every bar up to its last has its path, and
  // they are a market's): 1 yes, 2 no, 0 not asked yet. The same all run,
  // and asked at every try to begin one.
  std::array<std::int8_t, 8> heldPathKnown{};
  auto heldPath = [&](std::int32_t market, const CalcData& c, const MarketData& m) {
    auto work = [&] { return PathEveryBar(m, c.lastBar) && m.symbol.SymbolType != kSymbolCustomIndicator; };
    if (market >= static_cast<std::int32_t>(heldPathKnown.size())) return work();
    std::int8_t& known = heldPathKnown[static_cast<std::size_t>(market)];
    if (known == 0) known = work() ? 1 : 2;
    return known == 1;
  };
  // Begins a run of held bars at `bar` of the current market where one can
  // begin: the merged bars passed over at once (a lone market's held bars
  // follow one another with nothing in between), or the first of a run passed
  // over as the merged bars come, or none where the bar is to be walked.
  auto beginHeldRunHere = [&](std::int32_t e, std::int32_t market, CalcData& c, const MarketData& m,
                              std::int32_t bar) {
    // A bar whose path has just ended the market's run of requeued exits,
    // leaving their band, begins none: those exits do not stand renewed at
    // the front, and beginRequeuedRun would find it so. Asked first.
    if (leftRequeuedBand(market, bar)) return 0;
    const std::int32_t exits = w.sim.StandingSteadyExits(c.position, bar);
    const GPQueueF<TradeOrder>& q = ws.PendingOrders;
    if (exits <= 0 && n > 1 && !q.IsEmpty()) return beginRequeuedRun(market, c, m, bar);
    if (exits <= 0 || !heldPath(market, c, m)) return 0;
    double low = 0.0, high = 0.0;
    const std::int32_t end = heldEnd(market, c, m, bar, exits, low, high);
    if (end <= bar) return 0;
    c.stepStartPosition = c.position;  // as at the bar's close
    QuietRun& quiet = ws.QuietRuns.items[market];
    const std::int32_t k = end - bar;
    GPArrayF<BarPosInfo>& notes = ws.BarPositions;
    if (n == 1) {
      if (e + k > bars.count || bars.items[e + k - 1].bar != end - 1 || notes.capacity - notes.count < k ||
          !w.sim.KeepStandingExitsThrough(c.position, bar, end - 1))
        return 0;
      const std::int32_t trade = ws.OpenTrade[market];
      NoteHeldBars(notes.items + notes.count, market, bar, end, trade);
      notes.count += k;
      quiet = QuietRun{bar, end, end, exits};
      w.sim.NoteHeldBand(low, high);
      heldPassed += k;
      return k;
    }
    if (!keepHeld(market, bar, exits)) return 0;
    quiet = QuietRun{bar, bar + 1, end, exits};
    return 1;
  };
  // Out of line: most held bars do not begin a run.
  auto beginHeldRun = [&](std::int32_t e, std::int32_t market, CalcData& c, const MarketData& m,
                          std::int32_t bar) __attribute__((noinline)) {
    const std::int32_t passed = beginHeldRunHere(e, market, c, m, bar);
    if (passed == 0) w.sim.SettleHeldExits();  // the ring kept for the run's beginning: the bar is walked
    return passed;
  };

  // Leaves the market's record as the walk of its quiet or held bars would
  // have. Where `brief`, for a run ended at a bar that is walked or begins
  // another run (each of which writes the bar's record afresh; no other
  // market's bar reads it): only what those read of it, where every bar has
  // its four-step path (whose close is the bar's). The stop sizes are not
  // among it: that bar fills no entry (a quiet run's market has no order, a
  // held one's only its exits) and its close works them out before it places
  // an order.
  auto endRun = [&](auto brief, std::int32_t market, CalcData& c, const MarketData& m) {
    QuietRun& quiet = ws.QuietRuns.items[market];
    const std::int32_t from = quiet.from, last = quiet.next - 1;
    quiet.next = -1;
    quiet.exits = 0;
    if (last < from) return;
    const MarketClock& clock = ws.Clocks.items[market];
    // The day's entries drop to 0 where a bar's day is another than the one
    // before; where the dates are in order, where the last bar's day is
    // another than the last walked bar's.
    if (c.entriesToday != 0 && clock.datesInOrder) {
      if (clock.date.items[last] != c.barDate) c.entriesToday = 0;
    } else {
      for (std::int32_t x = from; x <= last && c.entriesToday != 0; ++x)
        if (clock.date.items[x] != (x == from ? c.barDate : clock.date.items[x - 1])) c.entriesToday = 0;
    }
    if constexpr (decltype(brief)::value) {
      c.barDate = clock.date.items[last];
      c.stepPrice = m.close.items[last];
      c.barsInTrade += last - from + 1;
      return;
    }
    c.prevBarDate = last > from ? clock.date.items[last - 1] : c.barDate;
    c.barDate = clock.date.items[last];
    c.barTime = clock.time.items[last];
    c.barDateTime = m.dates.items[last];
    m.GetIntrabarPath(last, c.barPath.data());
    c.prevStepPrice = c.barPath[2];
    c.stepPrice = c.barPath[3];
    c.stepStartPosition = c.position;
    const bool mayEnter = readsWhileHeld || c.position == kFlat;
    c.longEntrySignal = mayEnter && longsTraded ? SeriesAt(ws.LongEntrySeries, market, last) : 0;
    c.shortEntrySignal = mayEnter && shortsTraded ? SeriesAt(ws.ShortEntrySeries, market, last) : 0;
    c.longExitSignal =
        c.position == kLong && longExitAtMarket && longsTraded ? SeriesAt(ws.LongExitSeries, market, last) : 0;
    c.shortExitSignal =
        c.position == kShort && shortExitAtMarket && shortsTraded ? SeriesAt(ws.ShortExitSeries, market, last) : 0;
    c.inEntryWindow = window.Open(c.barTime) ? 1 : 0;
    c.lastBarOfSession = LastBarOfSession(ws.Terms.items[market], c.barTime) ? 1 : 0;
    const std::int32_t current = ws.CurMarket;
    ws.CurMarket = market;
    w.sim.UpdateStopSizes(m, last);
    ws.CurMarket = current;
    c.barsInTrade += last - from + 1;
  };
  auto endQuietRun = [&](std::int32_t market, CalcData& c, const MarketData& m) {
    endRun(std::false_type{}, market, c, m);
  };

  // Flat entry bars. A lone flat market whose only orders are the stop and
  // limit entries of its last close changes, on a bar that reaches none of
  // them and at whose close the same sides enter again, nothing but its
  // record and those entries, which the close writes over them in their
  // slots. The walk passes over a run of such bars, working out at each close
  // only the entries' prices, and places the entries of the run's last close
  // as that close would. The number of bars passed, 0 where the bar is walked.
  // With `reachesNone`, the walk's look at the bar's path has found it to reach none of the market's orders.
  auto passFlatEntries = [&](std::int32_t e, std::int32_t market, CalcData& c, const MarketData& m, std::int32_t bar,
                             bool reachesNone) __attribute__((noinline)) {
    // Where a pending side's signal is off at the bar, the bar does not place
    // it again, and where another side's is on and nothing holds it back, it
    // places that side too: asked first, ahead of the look at the run's
    // settings. Where both are off (mostly where such a bar is walked), the
    // bar places no pending side again: asked ahead of the look at the queue.
    const bool longSignal = longsTraded && SeriesAt(ws.LongEntrySeries, market, bar) != 0;
    const bool shortSignal = shortsTraded && SeriesAt(ws.ShortEntrySeries, market, bar) != 0;
    if (!longSignal && !shortSignal) return 0;
    TradeSimulation::PendingEntry pending[2];
    const std::int32_t k = w.sim.StandingFlatEntries(bar, pending);
    if (k == 0) return 0;
    // A short placed ahead of the long leaves the long of the close before
    // behind them, expired.
    const bool shortFirst = k == 2 && pending[0].side == kShort;
    const bool longs = pending[0].side == kLong || pending[k - 1].side == kLong;
    const bool shorts = pending[0].side == kShort || pending[k - 1].side == kShort;
    if ((longs != longSignal && (longs || signalsFree)) || (shorts != shortSignal && (shorts || signalsFree)))
      return 0;
    const MarketTerms& t = ws.Terms.items[market];
    const MarketClock& clock = ws.Clocks.items[market];
    const SignalRow longSignals = longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
    const SignalRow shortSignals = shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
    const double *open = m.open.items, *high = m.high.items, *low = m.low.items, *close = m.close.items;
    // The run's settings the bars read, held here rather than read through the walk's references at every bar.
    const bool limited = limitPerDay, filtered = networkFilter;
    const std::int32_t most = mostPerDay;
    const EntryWindow hours = window;
    const bool timed = limited || !hours.Always(), onlySignals = signalsFree;
    std::int32_t today = c.entriesToday, date = c.barDate;
    // The pass with the entries' count fixed (K, one or one of each side), so
    // that their loops unroll and their prices stay in registers; the end
    // (exclusive) of the bars passed.
    auto passBars = [&]<std::int32_t K>() {
      // Whether bar x's path reaches none of the entries (its extremes stand for
      // it, as for the walk's look at the bar's orders, where all are numbers)
      // and its close enters the same sides. With `reachKnown`, that look has
      // found it to reach none: its extremes are the ones asked here.
      auto quietBar = [&](std::int32_t x, bool reachKnown = false) __attribute__((always_inline)) {
        const double o = open[x], h = high[x], l = low[x], cl = close[x];
        const double sum = (o + h) + (l + cl);
        if (!(sum == sum)) return false;
        if (!reachKnown) {
          // By value, in registers (a maxsd or minsd each): of two equal prices
          // either serves, a zero's sign changing none of the reach tests.
          auto higher = [](double a, double b) { return a > b ? a : b; };
          auto lower = [](double a, double b) { return a < b ? a : b; };
          const double top = higher(higher(o, h), higher(l, cl));
          const double bottom = lower(lower(o, h), lower(l, cl));
          for (std::int32_t j = 0; j < K; ++j)
            if (ReachedWithin(pending[j].priceKind, pending[j].side == kLong ? kBuy : kSell, pending[j].price, bottom,
                              top, t))
              return false;
        }
        // Where nothing but its signals decides which sides a close enters.
        if (onlySignals) return (longSignals.At(x) != 0) == longs && (shortSignals.At(x) != 0) == shorts;
        // The day's entries and the bar's time, read only where a limit or
        // the entry window asks them.
        bool may = true;
        if (limited) {
          if (clock.date.items[x] != date) today = 0;
          date = clock.date.items[x];
        }
        if (timed) {
          const std::int32_t time = clock.time.items[x];
          const bool underLimit = !limited || today < most || LastBarOfSession(t, time);
          may = underLimit && hours.Open(time);
        }
        const SidesAllowed allowed = filtered ? filterAllows(market, x, cl) : SidesAllowed{};
        const bool enterLong = may && longSignals.At(x) != 0 && allowed.longs;
        const bool enterShort = may && shortSignals.At(x) != 0 && allowed.shorts;
        return enterLong == longs && enterShort == shorts;
      };
      std::int32_t x = bar;
      if (x < c.lastBar && quietBar(x, reachesNone)) {
        // The pending entries' pricers, made once a bar gets as far as pricing them.
        // (One of each side where there are two: each is kept in its side's place.)
        using Pricer = TradeSimulation::EntryPricer;
        auto pricerOf = [&](const TradeSimulation::PendingEntry& p) -> const Pricer& {
          const std::int32_t s = p.side == kLong ? 0 : 1;
          return w.sim.EntryPricerOf(p.side, checkStop[s], checkLimit[s]);
        };
        const Pricer& firstPricer = pricerOf(pending[0]);
        const Pricer* const pricers[2] = {&firstPricer, K == 2 ? &pricerOf(pending[1]) : &firstPricer};
        // The long and the short go in the order they stand in.
        const std::int32_t sell = shortFirst ? 0 : 1;
        do {
          // Their checks let both be placed.
          double price[2];
          std::int32_t kind[2];
          bool placed = true;
          for (std::int32_t j = 0; j < K && placed; ++j)
            placed = pricers[j]->Price(x, close[x], price[j], kind[j]) && kind[j] == pending[j].priceKind;
          if (!placed || (K == 2 && SellFirst(kind[sell], price[sell], kind[1 - sell], price[1 - sell]) != shortFirst))
            break;
          for (std::int32_t j = 0; j < K; ++j) pending[j].price = price[j];
        } while (++x < c.lastBar && quietBar(x));
      }
      return x;
    };
    const std::int32_t x = k == 2 ? passBars.template operator()<2>() : passBars.template operator()<1>();
    // Where the short goes ahead, the last two closes are placed: the expired
    // long behind the entries is that of the close before the last.
    const std::int32_t passed = x - bar, placed = shortFirst ? 2 : 1;
    if (passed < placed || e + passed > bars.count || bars.items[e + passed - 1].bar != x - 1) return 0;
    // The record as at a close, and the close's entries placed as it places them.
    // The bar after the pass is walked (or begins another pass), which writes
    // the record afresh: the closes leave only what those read of it, and the
    // stop sizes the entries placed here and a fill on that bar read.
    const bool brief = ws.BriefRunEnds && e + passed < bars.count && bars.items[e + passed].bar == x;
    auto closeAt = [&](std::int32_t from, std::int32_t last) {
      ws.QuietRuns.items[market] = QuietRun{from, last + 1, last + 1};
      if (brief) {
        endRun(std::true_type{}, market, c, m);
        w.sim.UpdateStopSizes(m, last);
      } else {
        endQuietRun(market, c, m);
      }
      w.sim.BeginClosePlacement(last);  // flat: notes the close and gathers nothing
      if (longs) w.sim.PlaceEntryOrder(m, 3, last, kLong, checkStop[0], checkLimit[0]);
      if (shorts) w.sim.PlaceEntryOrder(m, 3, last, kShort, checkStop[1], checkLimit[1]);
    };
    // The expired orders go first, as the first step of the bar drops them.
    if (ws.PendingOrders.Count() > k) w.sim.DropExpiredOrders(bar);
    if (shortFirst) {
      closeAt(bar, x - 2);
      w.sim.DropExpiredOrders(x - 1);
      closeAt(x - 1, x - 1);
    } else {
      closeAt(bar, x - 1);
    }
    // The entries the closes passed over wrote in their slots: a short going ahead is queued.
    ws.EntriesRenewed += (shortFirst ? 1 : k) * (passed - placed);
    ws.FlatEntryBarsPassed += passed;
    return passed;
  };

  // Walk.
  std::int32_t success = result;
  const std::atomic<std::int32_t>* continueFlag = run.continueFlag;
  const bool skipQuiet = ws.SkipQuietBars;
  // Held runs end before a close that may place a session's or week's exit.
  const bool skipHeld = skipQuiet && ws.SkipHeldBars && !endOfDay && !endOfWeek;
  // A lone market's: its bars follow one another with nothing in between.
  const bool passEntries = skipQuiet && ws.PassFlatEntryBars && n == 1 && !bothMarketEntries;
  const bool noteCloses = skipQuiet && ws.NoteWalkedCloses && n > 1;
  const bool cutOwnDead = noteCloses && ws.CutOwnDeadOrders;
  // Where a lone market's held run ends, its band gives the bar's work.
  const bool bandWork = ws.HeldBandAtRunEnd && ws.HeldBandWorkAtRunEnd;
  // Where one of several markets' run of requeued exits ends, the same where they are known alone.
  const bool requeuedBandAtEnd = bandWork && ws.RequeuedBandAtRunEnd && n > 1;
  // The walked bar's shortcuts, read once: nothing in the walk sets them.
  const bool quietRunEndsDue = ws.QuietRunEndsDue, heldBandAtRunEnd = ws.HeldBandAtRunEnd;
  const bool dropExpiredAhead = ws.DropExpiredAhead, flatBarsReachNone = ws.FlatBarsReachNone;
  const bool walkReachedEntryBars = ws.WalkReachedEntryBars, passExitsOfFlat = skipQuiet && ws.PassExitsOfFlat;
  const bool skipIdleSteps = ws.SkipIdleSteps, skipStepsAfterOpen = skipQuiet && ws.SkipStepsAfterOpen;
  ws.OwnDeadOrdersCut = 0;
  ws.RequeuedBandsTaken = 0;
  ws.RingQuietStarts = 0;
  ws.RefusedRunStartsSkipped = 0;
  ws.RefusedHeldExitsRenewed = 0;
  ws.FlatEntryBarsPassed = 0;
  ws.SessionEndsClosed = 0;
  ws.WalkedExpiredDropped = 0;
  ws.BarsClosedAfterOpen = 0;
  std::int32_t skipped = 0;
  std::int32_t untilPoll = 0;  // bars to go to the walk's next poll for a stop
  if (walkable && result != 0) {
    // Per market of the first few, whether every bar up to its last has its
    // path (the same all run): asked at most flat bars.
    std::array<bool, 8> everyPath{};
    const std::int32_t pathsKnown = std::min(n, static_cast<std::int32_t>(everyPath.size()));
    for (std::int32_t i = 0; i < pathsKnown; ++i)
      everyPath[static_cast<std::size_t>(i)] = PathEveryBar(markets.GetMarket(i), ws.MarketStates.items[i].lastBar);
    auto pathEveryBar = [&](std::int32_t market, const MarketData& m, const CalcData& c) {
      return market < pathsKnown ? everyPath[static_cast<std::size_t>(market)] : PathEveryBar(m, c.lastBar);
    };
    const bool briefRunEnds = ws.BriefRunEnds && n == 1 && everyPath[0] &&
                              markets.GetMarket(0).symbol.SymbolType != kSymbolCustomIndicator;
    // With several markets, asked of each market's run as it ends.
    const bool briefRunEndsOfEach = ws.BriefRunEnds && n > 1;
    const bool ringOverFlat = ws.RingOverQuietStarts && signalsFree;
    // Whether the run was stopped, timed out or cancelled, asked where the walk
    // may end between bars.
    auto stopAsked = [&w, continueFlag] {
      return w.stopped || (continueFlag != nullptr && continueFlag->load(std::memory_order_relaxed) == 0) ||
             w.CancelCheck();
    };
    // Whether a market's valid bar `bar` may begin a run of held bars: the
    // walk's look and the ring's below ask it alike.
    auto mayBeginHeldRun = [&](const CalcData& c, std::int32_t bar) __attribute__((always_inline)) {
      return c.position != kFlat && skipHeld && success != 0 && bar < c.lastBar;
    };
    // The entries after `e` while the ring of held markets' exits stays
    // (TradeSimulation::MoveHeldRing): their held bars, whose closes move it,
    // quiet bars, which do not look at the queue, the beginnings of runs of
    // held bars that ask the queue only what the ring tells
    // (RingTakesHeldRunStart), and of flat markets' quiet runs. At the first
    // other entry the exits are written. The last entry taken; a cancel or
    // time-out found on the way sets `ringStopped`. Out of line: a lone
    // market's walk has no ring.
    bool ringStopped = false;
    auto passHeldRing = [&](std::int32_t e) __attribute__((noinline)) {
      // What the walk's look at each entry taken notes of it, noted once for the last.
      std::int32_t taken = -1;
      auto note = [&] {
        if (taken < 0) return;
        ws.TradeClosed = 0;
        ws.CurMarket = taken;
      };
      // Counts an entry taken and, at every 1024th, polls for a stop: a stop
      // ends the ring past that entry.
      auto countAndPoll = [&] {
        if ((++skipped & 1023) != 0 || !stopAsked()) return false;
        ringStopped = true;
        ++e;
        return true;
      };
      // Read once: they stay while the ring does.
      const SortedBars* const merged = bars.items;
      const std::int32_t count = bars.count;
      QuietRun* const runs = ws.QuietRuns.items;
      const std::int32_t* const openTrade = ws.OpenTrade.items;
      GPArrayF<BarPosInfo>& notes = ws.BarPositions;
      for (; e + 1 < count; ++e) {
        // Most entries are quiet bars and held bars inside their run's end
        // as sought, taken here as the look below takes them, with the
        // ring's state, the notes and the counts in locals: up to the first
        // entry that asks more or whose count asks for the stop check, and
        // no more entries than the notes have room for; that look takes the
        // rest.
        if (seekRunEnds && w.sim.HeldRingOpen()) {
          BarPosInfo* const first = notes.items + notes.count;
          BarPosInfo* out = first;
          const SortedBars* const from = merged + e + 1;
          // Each entry taken writes one note at most.
          const std::int32_t room = notes.capacity - notes.count;
          const SortedBars* const stop = merged + std::min({count, e + 1 + (1023 - (skipped & 1023)), e + 1 + room});
          const SortedBars* p = from;
          TradeSimulation::HeldRingCursor ring = w.sim.TakeHeldRing();
          for (; p < stop; ++p) {
            const std::int32_t market = p->market, bar = p->bar;
            QuietRun& quiet = runs[market];
            if (bar != quiet.next || bar >= quiet.end) break;
            if (quiet.exits < 0) {
              if (!TradeSimulation::MoveHeldRingCursor(ring, market, bar)) break;
              // The note's market and bar copied from the entry as they lie:
              // written from its fields, the entry would be loaded whole and
              // split in registers, at more cost than its two loads above.
              static_assert(offsetof(BarPosInfo, market) == offsetof(SortedBars, market) &&
                            offsetof(BarPosInfo, bar) == offsetof(SortedBars, bar) &&
                            sizeof(SortedBars) <= offsetof(BarPosInfo, trade1) &&
                            std::is_trivially_copyable_v<SortedBars> && std::is_trivially_copyable_v<BarPosInfo>);
              std::memcpy(static_cast<void*>(out), p, sizeof(SortedBars));
              out->trade1 = openTrade[market], out->trade2 = -1, out->trade3 = -1;
              ++out;
            } else if (quiet.exits != 0) {
              break;
            }
            quiet.next = bar + 1;  // the bar in hand is its next: the run is not read again after the writes above
          }
          // A stretch that took nothing (mostly one that met a run's
          // beginning or end at once) leaves all as it was.
          if (p != from) {
            const std::int32_t done = static_cast<std::int32_t>(p - from);
            const std::int32_t held = static_cast<std::int32_t>(out - first);
            w.sim.GiveHeldRing(ring, held);
            taken = p[-1].market;
            e += done;
            notes.count += held;
            heldPassed += held;
            skipped += done;
            if (e + 1 >= count) break;
          }
        }
        const SortedBars next = merged[e + 1];
        QuietRun& quiet = runs[next.market];
        if (next.bar == quiet.next && next.bar < quiet.end) {
          if (quiet.exits < 0) {
            if (!requeuedBarClear(next.market, next.bar) || !w.sim.MoveHeldRing(next.market, next.bar)) break;
            noteHeld(next.market, next.bar);
          } else if (quiet.exits != 0) {
            break;
          }
          taken = next.market;
          ++quiet.next;
          if (countAndPoll()) break;
          continue;
        }
        // Only where the walk's look at the entry is sure to come to the
        // run's beginning, which is begun here as that look begins it.
        // Where it begins none, it has written the exits, and the look,
        // trying the same again, walks the bar. The market's block stands
        // as its last close wrote it, which renewed nothing: the look at
        // standing exits finds none (StandingSteadyExits), and the run is
        // one of requeued exits, begun here without that look.
        CalcData& c = ws.MarketStates.items[next.market];
        if (quiet.next < 0 && ws.InvalidFlags[next.market] == 0 && next.bar >= c.firstBar &&
            mayBeginHeldRun(c, next.bar) && w.sim.RingTakesHeldRunStart(next.market, next.bar)) {
          ws.TradeClosed = 0;
          ws.CurMarket = next.market;
          if (leftRequeuedBand(next.market, next.bar) ||
              beginRequeuedRun(next.market, c, markets.GetMarket(next.market), next.bar) == 0) {
            w.sim.SettleHeldExits();  // the bar is walked
            note();
            return e;
          }
          taken = next.market;
          if (countAndPoll()) break;
          if (!w.sim.HeldRingOpen()) {  // (its requeue keeps the ring, its block being at the back)
            ++e;
            break;
          }
          continue;
        }
        // A flat market none of whose orders the ring holds has none queued:
        // where no entry is due, the walk's look would begin a quiet run
        // there, which looks at no order. Begun here as it begins it, where
        // the signals alone say when an entry is due: the run ends at the
        // next one, as quietEnd finds it.
        if (ringOverFlat && c.position == kFlat && quiet.next < 0 && ws.InvalidFlags[next.market] == 0 &&
            next.bar >= c.firstBar && next.bar < c.lastBar && success != 0 && next.market < pathsKnown &&
            everyPath[static_cast<std::size_t>(next.market)] && w.sim.RingLeavesOut(next.market)) {
          const SignalRow longs = longsTraded ? SignalRow(ws.LongEntrySeries, next.market) : SignalRow();
          const SignalRow shorts = shortsTraded ? SignalRow(ws.ShortEntrySeries, next.market) : SignalRow();
          const std::int32_t end = NextSignalBar(longs, shorts, next.bar, c.lastBar);
          if (end > next.bar) {
            quiet = QuietRun{next.bar, next.bar + 1, end};
            taken = next.market;
            ++ws.RingQuietStarts;
            if (countAndPoll()) break;
            continue;
          }
        }
        break;
      }
      note();
      w.sim.SettleHeldExits();
      return e;
    };
    // The walk over the merged bars. Compiled apart for a lone market
    // (kLone), whose merged bars are all its own: the loop then reads no
    // market index, and the tests that only several markets can pass fall away.
    auto walkBars = [&]<bool kLone>() __attribute__((always_inline)) {
      // A lone market's records, found once: they stay where they are through the walk.
      QuietRun* const loneQuiet = kLone ? ws.QuietRuns.items : nullptr;
      CalcData* const loneState = kLone ? ws.MarketStates.items : nullptr;
      const MarketData* const loneMarket = kLone ? &markets.GetMarket(0) : nullptr;
      const MarketClock* const loneClock = kLone ? ws.Clocks.items : nullptr;
      const MarketTerms* const loneTerms = kLone ? ws.Terms.items : nullptr;
      // Whether every bar of the lone market up to its last has its path (the same all walk).
      const bool lonePath = kLone && everyPath[0];
      // Its day and time codes, which nothing in the walk writes either.
      const std::int32_t* const loneDays = kLone ? loneClock->date.items : nullptr;
      const std::int32_t* const loneTimes = kLone ? loneClock->time.items : nullptr;
      // Its signal rows, which nothing in the walk writes.
      const SignalRow loneLongEntries = kLone ? SignalRow(ws.LongEntrySeries, 0) : SignalRow();
      const SignalRow loneShortEntries = kLone ? SignalRow(ws.ShortEntrySeries, 0) : SignalRow();
      const SignalRow loneLongExits = kLone ? SignalRow(ws.LongExitSeries, 0) : SignalRow();
      const SignalRow loneShortExits = kLone ? SignalRow(ws.ShortExitSeries, 0) : SignalRow();
      auto signalAt = [&](const SignalRow& lone, const ConditionSeries& series, std::int32_t market,
                          std::int32_t bar) __attribute__((always_inline)) {
        return kLone ? lone.At(bar) : SeriesAt(series, market, bar);
      };
      const bool loneFill = lonePath && loneMarket->symbol.SymbolType != kSymbolCustomIndicator;
      auto pathEveryBarOf = [&](std::int32_t market, const MarketData& m, const CalcData& c)
                                __attribute__((always_inline)) {
        return kLone ? lonePath : pathEveryBar(market, m, c);
      };
      for (std::int32_t e = 0; e < bars.count; ++e) {
        const SortedBars entry = bars.items[e];
        const std::int32_t market = kLone ? 0 : entry.market;
        QuietRun& quiet = kLone ? *loneQuiet : ws.QuietRuns.items[market];
        if (entry.bar == quiet.next && entry.bar < quiet.end) {
          ws.TradeClosed = 0;
          ws.CurMarket = market;
          if (quiet.exits == 0) {
            ++quiet.next;
            // A cancel or time-out still ends the walk within a thousand bars.
            if ((++skipped & 1023) != 0) continue;
            if (stopAsked()) break;
            continue;
          }
          if (keepHeld(market, entry.bar, quiet.exits)) {
            ++quiet.next;
            if ((++skipped & 1023) == 0 && stopAsked()) break;
            if (!kLone && w.sim.HeldRingOpen()) {  // the ring holds two markets' exits at least
              e = passHeldRing(e);
              if (ringStopped) break;
            }
            continue;
          }
        }
        // A stop from outside is polled at every sixteenth bar that gets this
        // far, the first of them: a cancel or time-out asked before the walk
        // ends it at once, one asked during it within a few walked bars or
        // at the walk's end.
        if (--untilPoll < 0) {
          untilPoll = 15;
          if (stopAsked()) break;
        }
        ws.TradeClosed = 0;
        if (!kLone && ws.InvalidFlags[market] != 0) continue;
        CalcData& c = kLone ? *loneState : ws.MarketStates.items[market];
        if (entry.bar < c.firstBar) continue;
        ws.CurMarket = market;
        const std::int32_t bar = entry.bar;
        const MarketData& m = kLone ? *loneMarket : markets.GetMarket(market);
        // A lone market's held run ends on the first bar that leaves its exits'
        // band or is due an entry: the same look at that bar would find it so.
        bool heldRunEndsHere = false;
        // A quiet run ends where an entry is due, or at the market's last bar:
        // the market has no order queued there (its quiet bars placed none),
        // and the look for another run would end that one at once.
        bool quietRunEndsHere = false;
        // Whether that run's band is taken below (TakeHeldBand), or that of a
        // run of requeued exits (several markets') that ended or broke off here, the exits
        // its last close placed the market's only orders (TakeRequeuedBand).
        bool bandTaken = false;
        if (quiet.next >= 0) {
          heldRunEndsHere = (kLone || n == 1) && quiet.exits > 0 && quiet.next == bar && quiet.end == bar;
          quietRunEndsHere = quietRunEndsDue && quiet.exits == 0 && quiet.next == bar && quiet.end == bar;
          bandTaken = heldRunEndsHere && bandWork;
          if (briefRunEnds) {
            endRun(std::true_type{}, 0, c, m);
          } else {
            // A run of requeued exits (several markets') ended at its sought
            // end: the walk, not the run's keeping, comes to that bar, so it
            // notes the band left there as requeuedBarClear would.
            if (!kLone && quiet.exits < 0 && quiet.next == bar && bar < c.lastBar && seekRunEnds) {
              RequeuedRun& r = requeuedRuns[static_cast<std::size_t>(market)];
              if (bar == r.bandEnd) r.bandLeft = bar;
              bandTaken = requeuedBandAtEnd && w.sim.TakeRequeuedBand(bar, r.low, r.high);
            }
            if (!kLone && briefRunEndsOfEach && pathEveryBar(market, m, c) &&
                m.symbol.SymbolType != kSymbolCustomIndicator)
              endRun(std::true_type{}, market, c, m);
            else
              endQuietRun(market, c, m);
          }
          // Its exits, their bars moved on to it and nothing else queued, are
          // the band that the bar's first step would gather from the queue.
          if (heldRunEndsHere && heldBandAtRunEnd) w.sim.TakeHeldBand(bar);
        }
        // The bar after a flat market's exit mostly finds only the other exit
        // of the trade queued, expired: the bar's first step would drop it and
        // leave the bar quiet, which it is dropped for here.
        const QueuedOfMarket queued = quietRunEndsHere ? QueuedOfMarket::None
                                      : skipQuiet && c.position == kFlat ? QueuedOf(ws.PendingOrders, market, bar)
                                                                         : QueuedOfMarket::Pending;
        if ((queued == QueuedOfMarket::None || (queued == QueuedOfMarket::Expired && dropExpiredAhead)) &&
            !quietRunEndsHere && success != 0 && bar < c.lastBar && pathEveryBarOf(market, m, c)) {
          const std::int32_t end = quietEnd(market, c, m, bar);
          if (end > bar) {
            if (queued == QueuedOfMarket::Expired) {
              w.sim.DropMarketExpiredOrders(bar);
              ++ws.QuietExpiredDropped;
            }
            // What the bar's first step would do to an empty queue.
            if (ws.PendingOrders.IsEmpty()) ws.PendingOrders.front = 0, ws.PendingOrders.back = -1;
            // A lone market's bars follow one another with nothing in between:
            // the run's bars are passed over at once (the walk polls for a
            // stop at every sixteenth bar it takes one by one, and at its end).
            const std::int32_t k = end - bar;
            const std::int32_t passed =
                (kLone || n == 1) && e + k <= bars.count && bars.items[e + k - 1].bar == end - 1 ? k : 1;
            quiet = QuietRun{bar, bar + passed, end};
            skipped += passed;
            e += passed - 1;
            continue;
          }
        }
        // Where it is walked all the same (an entry due at its close), the drop
        // leaves its steps nothing of the market's to try.
        if (queued == QueuedOfMarket::Expired && dropExpiredAhead && success != 0) {
          w.sim.DropMarketExpiredOrders(bar);  // an empty queue is set back to its start below, before the steps
          ++ws.WalkedExpiredDropped;
        }
        using Work = TradeSimulation::BarOrderWork;
        // Other markets' orders alone (mostly at a flat market's close that
        // places an entry; its expired ones dropped above) give the bar nothing
        // to try: the queue is not looked at below.
        Work work = queued != QueuedOfMarket::Pending && (queued == QueuedOfMarket::None || dropExpiredAhead) &&
                            success != 0 && flatBarsReachNone
                        ? Work::None
                        : Work::Try;
        std::int32_t firstStep = 0;  // where the steps' tries begin
        bool workKnown = false;
        if (passEntries && c.position == kFlat && queued == QueuedOfMarket::Pending && success != 0 &&
            bar < c.lastBar && pathEveryBarOf(market, m, c) && m.symbol.SymbolType != kSymbolCustomIndicator) {
          // A bar that reaches one of the market's orders begins no pass: the
          // look at its path, which its walk takes anyway, tells so first.
          if (walkReachedEntryBars) {
            // The bar lies before the market's last, up to which every bar has its path:
            // taken without the look at its bounds.
            if (kLone && bar >= 0)
              m.FillIntrabarPath(bar, c.barPath.data());
            else
              m.GetIntrabarPath(bar, c.barPath.data());
            work = w.sim.OrderWorkOnBar(bar);
            workKnown = true;
          }
          const std::int32_t passed =
              work == Work::Try && workKnown ? 0 : passFlatEntries(e, market, c, m, bar, workKnown);
          if (passed > 0) {
            e += passed - 1;  // the walk polls for a stop at the bars it takes one by one
            continue;
          }
        }
        // A bar whose path has just ended the market's run of requeued exits
        // begins none: beginHeldRunHere's first look, asked here at once where
        // no ring is kept for the look to write out.
        if (mayBeginHeldRun(c, bar) && !heldRunEndsHere &&
            !(!kLone && leftRequeuedBand(market, bar) && !w.sim.HeldRingOpen())) {
          const std::int32_t passed = beginHeldRun(e, market, c, m, bar);
          if (passed > 0) {
            e += passed - 1;
            skipped += passed;
            if (passed == 1) {
              if (!kLone && w.sim.HeldRingOpen()) {
                e = passHeldRing(e);
                if (ringStopped) break;
              }
              continue;
            }
            // The bar where the run ends is walked: the walk polls for a stop at the bars it walks.
            continue;
          }
        }

        if (!workKnown) {  // a known work was found on the path already taken
          // Where the lone market's every bar up to its last has its path, without the look at the bar's bounds.
          if (kLone && loneFill && bar >= 0 && bar <= c.lastBar)
            m.FillIntrabarPath(bar, c.barPath.data());
          else
            m.GetIntrabarPath(bar, c.barPath.data());
        }
        c.prevBarDate = c.barDate;
        const platform::DateTime& when = m.dates.items[bar];
        c.barTime = kLone ? loneTimes[bar] : ws.Clocks.items[market].time.items[bar];
        c.barDate = kLone ? loneDays[bar] : ws.Clocks.items[market].date.items[bar];
        c.barDateTime = when;
        if (c.barDate != c.prevBarDate) c.entriesToday = 0;

        // Most bars reach none of the market's orders: their steps need not try
        // them, and after the first step drops the expired ones nothing is left to do.
        if (skipQuiet && success != 0 && !workKnown) {
          if (bandTaken) {
            work = w.sim.HeldBandWork(firstStep);
          } else if (!ws.PendingOrders.IsEmpty()) {
            if (work == Work::Try) [[likely]]
              work = w.sim.OrderWorkOnBar(bar);
          } else {
            // No order at all: the steps would only set the empty queue back to its start.
            ws.PendingOrders.front = 0, ws.PendingOrders.back = -1;
            work = Work::None;
          }
        }
        // A step with nothing to try changes nothing but the step prices, which the next step sets.
        const std::int32_t afterFirst = work == Work::Try ? 1 : 3;
        // Nor do the steps before the first that may reach one (firstStep), which are passed by.
        std::int32_t step = work == Work::None ? 3 : 0;
        if (firstStep > 0) [[unlikely]]
          step = firstStep;
        for (; step < 4; step = step == 0 ? afterFirst : step + 1) {
          c.prevStepPrice = step == 0 ? c.stepPrice : c.barPath[static_cast<std::size_t>(step - 1)];
          c.stepStartPosition = c.position;
          c.stepPrice = c.barPath[static_cast<std::size_t>(step)];
          // Where the session's or week's exit closed the position at once, no order of the market is left.
          std::int32_t closeExit = 0;
          if (step == 3 && c.position != kFlat) {
            // The week's day is worked out from the date, which is at hand; its fields are not.
            if (endOfDay)
              closeExit = w.sim.CloseAtSessionEnd(m, bar, c.position, kExitEndOfDay, success != 0);
            else if (endOfWeek && indicators::DayOfWeekOf(c.barDate) == kFriday)
              closeExit = w.sim.CloseAtSessionEnd(m, bar, c.position, kExitEndOfWeek, success != 0);
          }
          if (work == Work::Try || (work == Work::DropExpired && step == 0) || closeExit != 0) {
            w.sim.ProcessOrders(m, step, bar, &success);
            // A step that closed the position leaves the market's exits, none
            // of them expired (the open dropped those), to steps where they
            // fill nothing: the rest of the bar passes them by, unless an
            // entry could still fill. A bar that ends a lone market's held run,
            // or a run of requeued exits known alone, began with only the run's
            // exits queued, and its steps place no entry (only closes do): it
            // has none to look for.
            if (ws.TradeClosed != 0 && c.position == kFlat && step < 3 && passExitsOfFlat && success != 0 &&
                (heldRunEndsHere || bandTaken || NoEntriesOf(ws.PendingOrders, market))) {
              work = Work::DropExpired;  // tried at the open alone, which is past
              if (skipIdleSteps) step = 2;  // the steps up to the close only set step prices, which it sets afresh
            } else if (step == 0 && ws.PendingOrders.IsEmpty() && skipIdleSteps) {
              step = 2;  // the open left nothing to try before the close (mostly an entry filled there)
            } else if (step == 0 && c.position != c.stepStartPosition && work == Work::Try && skipStepsAfterOpen &&
                       success != 0 && w.sim.OrderWorkAfterOpen(bar) == Work::None) {
              // The rest of the path reaches none of the orders left by the
              // open's fill (mostly the exits of a trade it entered): the steps
              // after it would find nothing to try and only set step prices.
              // (Where the open filled nothing, its orders are those the look
              // at the whole path found one of reached.)
              work = Work::None;
              step = 2;
              ++ws.BarsClosedAfterOpen;
            }
          }
          // A stop from outside is polled between walked bars; within the
          // bar only a fill refused its room (which fails the run and sets the
          // cancel event) ends the steps at once.
          if (success == 0 && w.CancelCheck()) break;
          if (step != 3) continue;

          if (c.position != kFlat || ws.TradeClosed != 0) {
            if (!kLone && noteCloses) {
              w.sim.NoteClose(bar);
              // A trade closed on the bar: its other exits, dead now, mostly
              // stand at the back, where the next held market's exits are due.
              if (c.position == kFlat && cutOwnDead) w.sim.CutOwnDeadOrders();
            }
            const bool noted = ws.BarPositions.count > 0 &&
                               ws.BarPositions.items[ws.BarPositions.count - 1].market == market &&
                               ws.BarPositions.items[ws.BarPositions.count - 1].bar == bar;
            if (!noted) AppendInPlace(ws.BarPositions, BarPosInfo{market, bar, ws.OpenTrade[market], -1, -1});
          }
          const bool mayEnter = readsWhileHeld || c.position == kFlat;
          c.longEntrySignal = mayEnter && longsTraded ? signalAt(loneLongEntries, ws.LongEntrySeries, market, bar) : 0;
          c.shortEntrySignal =
              mayEnter && shortsTraded ? signalAt(loneShortEntries, ws.ShortEntrySeries, market, bar) : 0;
          c.longExitSignal = c.position == kLong && longExitAtMarket && longsTraded
                                 ? signalAt(loneLongExits, ws.LongExitSeries, market, bar)
                                 : 0;
          c.shortExitSignal = c.position == kShort && shortExitAtMarket && shortsTraded
                                  ? signalAt(loneShortExits, ws.ShortExitSeries, market, bar)
                                  : 0;
          c.inEntryWindow = window.Open(c.barTime) ? 1 : 0;
          c.lastBarOfSession = LastBarOfSession(kLone ? *loneTerms : ws.Terms.items[market], c.barTime) ? 1 : 0;
          w.sim.UpdateStopSizes(m, bar);
          const SidesAllowed allowed = networkFilter ? filterAllows(market, bar, c.stepPrice) : SidesAllowed{};
          const bool longsAllowed = allowed.longs, shortsAllowed = allowed.shorts;
          const bool underLimit = !limitPerDay || c.entriesToday < mostPerDay || c.lastBarOfSession != 0;
          const bool enterLong = c.longEntrySignal != 0 && c.inEntryWindow != 0 && longsAllowed && underLimit;
          const bool blocked = bothMarketEntries && c.longEntrySignal != 0 && longsAllowed;
          const bool enterShort =
              !blocked && c.shortEntrySignal != 0 && c.inEntryWindow != 0 && shortsAllowed && underLimit;
          // Without an entry the exits gather on their own, as they would here.
          const bool gathering = (enterLong || enterShort) && w.sim.BeginClosePlacement(bar);
          if (enterLong) w.sim.PlaceEntryOrder(m, 3, bar, kLong, checkStop[0], checkLimit[0]);
          if (enterShort) w.sim.PlaceEntryOrder(m, 3, bar, kShort, checkStop[1], checkLimit[1]);
          if (c.position != kFlat) w.sim.PlaceExitOrders(m, 3, bar, c.position);
          if (gathering) w.sim.EndClosePlacement();
          ++c.barsInTrade;
        }
        if (w.stopped) break;

        if (bar == c.lastBar) {
          TradePosInfo& end = g.EndPositions[market];
          end.date = when;
          if (c.position != kFlat) {
            end.position = c.position;
            end.entryPrice = c.position == kLong ? c.longEntryPrice : c.shortEntryPrice;
            end.market = market;
            const double close = m.close.items[bar];
            w.sim.ClosePosition(close, close, kExitAtMarket, 3, bar);
            const std::int32_t t = ws.OpenTrade[market];
            if (t >= 0) all.trades[t].isOpen = 1;
          }
        }
      }
    };
    // With a lone market every bar is valid (the run would have ended without samples otherwise).
    if (ws.LoneMarketLoop && n == 1 && ws.InvalidFlags[0] == 0) {
      ws.LoneMarketWalks = 1;
      walkBars.template operator()<true>();
    } else {
      walkBars.template operator()<false>();
    }
    // The walk polls at every sixteenth bar it walks: a cancel asked since
    // its last poll is found here (a time-out at the run's end).
    if (!w.stopped) w.CancelCheck();
    w.sim.SettleHeldExits();
    // Runs of quiet bars the walk ended in.
    for (std::int32_t i = 0; i < n; ++i)
      if (ws.QuietRuns.items[i].next >= 0) endQuietRun(i, ws.MarketStates.items[i], markets.GetMarket(i));
  }
  ws.QuietBarsPassed = skipped - heldPassed;
  ws.HeldBarsPassed = heldPassed;
  result = success;
  // A bar's note refused its room is missing: the results pass would leave its trades out.
  if (ws.BarPositions.error != 0) {
    run.SetError(kErrOutOfMemory);
    result = 0;
  }

  // End of the run.
  if (continueFlag != nullptr && continueFlag->load() == 0) {
    run.SetError(kErrTimedOut);
    result = 0;
  } else if (walkable && !w.stopped && GlobalStopFlag.load() == 0 && result != 0) {
    g.CountInputs();
    g.Results.keepEquityCurve = g.KeepEquityCurve;
    if (!ComputeRunResults(g.Results, markets, ws, b, a, bars, g.InputCount, run)) result = 0;
    if (continueFlag != nullptr && continueFlag->load() == 0) {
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
  for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries, &ws.LongExitSeries, &ws.ShortExitSeries})
    for (std::int32_t i = 0; i < s->count; ++i) s->items[i].count = 0;
  return result;
}
