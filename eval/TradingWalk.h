#pragma once
// The trading walk: one run of a genome over the merged bars of its markets
// (SimulateTrades.cpp prepares and ends it, TradingWalkLoop.cpp is its loop).
//
// One bar, plainly. The merged bars give the next market and bar; its record
// (CalcData) takes the bar's four-step path (open, first extreme, second
// extreme, close) and date. At each step the market's pending orders are
// tried at the step's price (TradeSimulation::ProcessOrders, OrderFills.cpp):
// expired ones dropped, market orders and reached stops and limits filled in
// queue order, each fill opening, closing or reversing the position and
// noting the bar in BarPositions for the results pass. At the close a held
// bar is noted too, the signals, entry window and stop sizes are read, and
// the close places its orders (OrderPlacement.cpp): the entries its signals
// ask for, then the exits of the position held, each put in its place in the
// queue (OrderQueue.cpp). At the market's last bar an open position is closed
// at the close. The results pass (RunResults.cpp) then sizes and values the
// trades event by event, and each metric set's statistics are worked out
// (SegmentStats.cpp, the pass over a set's trades in SetPass.cpp).
//
// The fast paths give the very same results with less work. Each has its
// switch in EvalWorkspace; the plain path, all switches off, stays the
// reference that WalkPathsTest holds each path to, alone, left out and all
// together. Gain: how much longer the walk with its results pass takes with
// the path off and every other on, in instructions (callgrind), as a share
// of its time with all on: eval_bench's walk of one and of four markets, and
// whole evaluations (the rule series left out) of bred strategies on the
// sample data and of random strategies. A path stays where it gains 3% or
// more on one of them.
//
//   path                      gain % (1 / 4 markets / bred / random)
//   PassQuietBars             188 / 177 / 19 / 59
//     A flat market with nothing queued passes over the bars up to its next
//     entry signal; a walked bar whose orders are out of reach, or the rest
//     of one after its open's fill, goes straight to its close
//     (TradingWalkRuns.cpp, TradeSimulation::OrderWorkOnBar).
//   PassHeldBars              102 / 96 / -0.2 / -0.1
//     A lone held market whose only orders are its steady exits passes over
//     the bars whose paths stay inside their band; the bar that ends the run
//     tries those exits directly (TradingWalkRuns.cpp, HeldBars.h).
//   PassFlatEntryBars         0.0 / 0.0 / 3.4 / 19
//     A lone flat market whose stop and limit entries are not reached and are
//     placed again at each close passes over those bars
//     (TradingWalkFlatEntries.cpp).
//   RenewExitsInPlace         316 / 299 / 1.2 / 12
//     A held close writes its exits into the slots of the last close's, or
//     only moves their bars on, instead of queueing new orders
//     (ExitRenewal.cpp, TradeSimulationInline.h).
//   RenewEntriesInPlace       1.6 / 1.4 / 15 / 46
//     A flat close writes its entry over the market's expiring orders at the
//     queue's end, or into the free slot there (OrderPlacement.cpp).
//   CloseSessionEndsDirectly  0.0 / 0.0 / 8.2 / 0.0
//     A held close that ends its session or week closes the position at once
//     where its exit would fill first (SessionEndExits.cpp).
//   FillLoneEntries           3.6 / 3.3 / 1.8 / 0.3
//     An entry at market, the only order queued, fills at the open without
//     the pass over the queue (OrderFills.cpp).
//   WalkMarketsAlone          7.4 / 322 / 12 / 5.5
//     One market's bars, or each of up to eight markets' in turn, go through
//     a loop made for one market; the markets' trades, notes and last orders
//     are then put in the merged bars' order (MarketsApart.cpp).
//   RunsOfOpenBars            37 / 57 / 2.7 / 5.0
//     The results pass takes a trade's open bars (a lone market's however
//     short its trades), or a few markets' bars, in loops that find the trade
//     and its sets once and hold their figures in locals; a fixed size is
//     worked out once (OpenBarRuns*.cpp).
//   OneSetPass                1.1 / 1.0 / 3.5 / 1.6
//     A set's pass over its trades is compiled for the usual run, without
//     the tests its input makes needless (SetPass.cpp).
//   ShareSpanFigures          14 / 12 / 1.6 / 2.9
//     The day starts that give a span's trading days are kept from run to
//     run while the merged bars and dates stay those they were made from
//     (DayStartsSource.cpp), and the curve correlations of nested spans come
//     from one sweep (CurveCorrelation.cpp).
//   TradesInOwnBlock          2.1 / 1.9 / 3.4 / 0.7
//     A genome's run writes its trades in the block its last run left it
//     (SimulateTrades.cpp).

#include <array>
#include <atomic>
#include <cstdint>

#include "core/SharedGlobals.h"
#include "eval/EvalWorkspace.h"
#include "eval/HeldBars.h"
#include "eval/RunContext.h"
#include "eval/TradeSimulation.h"
#include "eval/WalkBarReads.h"
#include "genome/GPGenome.h"

class TradingWalk {
 public:
  TradingWalk(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& runMarkets,
              const GPArrayF<SortedBars>& mergedBars, const RunContext& runContext)
      : g(genome),
        ws(workspace),
        markets(runMarkets),
        bars(mergedBars),
        run(runContext),
        sim(genome, workspace, runMarkets, runContext),
        n(runMarkets.GetNumMarkets()) {}
  // The walk of one of several markets' bars alone (`ownBars`, its entries
  // of the merged bars), by the lone market's loop.
  TradingWalk(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& runMarkets,
              const GPArrayF<SortedBars>& ownBars, const RunContext& runContext, std::int32_t market)
      : g(genome),
        ws(workspace),
        markets(runMarkets),
        bars(ownBars),
        run(runContext),
        sim(genome, workspace, runMarkets, runContext),
        n(1),
        lone(market) {}

  GPGenome& g;
  EvalWorkspace& ws;
  const GPMarkets& markets;
  const GPArrayF<SortedBars>& bars;
  const RunContext& run;
  TradeSimulation sim;
  bool stopped = false;
  // The run's cancel event, held here: the walk polls it at every sixteenth bar it walks and at its end.
  decltype(RunContext::cancelEvent) const cancelEvent = run.cancelEvent;
  const std::int32_t n;  // markets
  const std::int32_t lone = 0;  // the market a lone market's loop walks

  // Polls the cancel event and the global stop flag; a stop sets the event for every other worker.
  bool CancelCheck() {
    const bool cancel = (cancelEvent != nullptr && cancelEvent->IsSet()) || GlobalStopFlag.load() != 0;
    if (!cancel) return false;
    if (cancelEvent != nullptr) cancelEvent->Set();
    stopped = true;
    run.SetErrorOnce(kErrCancelled);
    return true;
  }

  // Reads the run's settings the walk asks, once before it: `a` the build's, `b` the strategy's.
  void ReadSettings(const GPSettings& a, const GPSettings& b);
  // Works out what the walk asks of each market's bars and stays all walk; before the walk.
  void PrepareWalk();

  // The walk over the merged bars, for a lone market (kLone) or several; kApart
  // for the lone market's loop walking one of several markets alone.
  template <bool kLone, bool kApart = false>
  void WalkBars();

  // Leaves the market's record as the walk of its quiet or held bars would
  // have. Where `kBrief`, for a run ended at a bar that is walked or begins
  // another run: only what those read of it (see its definition).
  template <bool kBrief>
  void EndRun(std::int32_t market, CalcData& c, const MarketData& m) {
    EndRun<kBrief>(market, c, m, ws.QuietRuns.items[market], ws.Clocks.items[market]);
  }
  // The same with the market's run and clock, where the caller holds them.
  template <bool kBrief>
  void EndRun(std::int32_t market, CalcData& c, const MarketData& m, QuietRun& quiet, const MarketClock& clock);
  void EndQuietRun(std::int32_t market, CalcData& c, const MarketData& m) { EndRun<false>(market, c, m); }
  // The market's entry and exit signals at `bar` into its record, as its
  // close reads them: entries where it may enter, a side's exit where it
  // holds that side and exits at market, none of a side not traded.
  void ReadCloseSignals(std::int32_t market, std::int32_t bar, CalcData& c) const {
    const bool mayEnter = readsWhileHeld || c.position == kFlat;
    c.longEntrySignal = mayEnter && longsTraded ? SeriesAt(ws.LongEntrySeries, market, bar) : 0;
    c.shortEntrySignal = mayEnter && shortsTraded ? SeriesAt(ws.ShortEntrySeries, market, bar) : 0;
    c.longExitSignal =
        c.position == kLong && longExitAtMarket && longsTraded ? SeriesAt(ws.LongExitSeries, market, bar) : 0;
    c.shortExitSignal =
        c.position == kShort && shortExitAtMarket && shortsTraded ? SeriesAt(ws.ShortExitSeries, market, bar) : 0;
  }

  // The walk's counts and outcome.
  std::int32_t success = 1;
  std::int32_t heldPassed = 0;
  std::int32_t skipped = 0;
  // The run's continue flag (none: never cleared), polled with the cancel event.
  const std::atomic<std::int32_t>* const continueFlag = run.continueFlag;

 private:
  // The sides the network filter lets enter at a bar whose close is `close`.
  struct SidesAllowed {
    bool longs = true, shorts = true;
  };

  // Steps of the walk's loop (defined with it).
  bool StopAsked();
  bool EveryBarHasPath(std::int32_t market, const MarketData& m, const CalcData& c);
  // Whether a market's valid bar `bar` may begin a run of held bars.
  [[gnu::always_inline]] bool MayBeginHeldRun(const CalcData& c, std::int32_t bar) const {
    return c.position != kFlat && skipHeld && success != 0 && bar < c.lastBar;
  }

  // Runs of quiet and held bars (TradingWalkRuns.cpp). Those taken inline are
  // parts of the one step that calls each.
  [[gnu::always_inline]] inline bool EntryDue(std::int32_t market, const MarketData& m, const MarketClock& clock,
                                              std::int32_t bar, std::int32_t longSignal, std::int32_t shortSignal,
                                              std::int32_t today);
  std::int32_t QuietEnd(std::int32_t market, const CalcData& c, const MarketData& m, std::int32_t bar,
                        const SignalRow* rows);
  [[gnu::always_inline]] inline std::int32_t HeldEnd(std::int32_t market, const CalcData& c, const MarketData& m,
                                                     std::int32_t bar, std::int32_t exits, double& low, double& high);
  // kLone: for the lone market's loop, whose walk is of one market (n is 1);
  // kApart as WalkBars' (without it the lone market is market 0).
  template <bool kLone, bool kApart>
  std::int32_t BeginHeldRun(std::int32_t e, std::int32_t market, CalcData& c, const MarketData& m, std::int32_t bar);
  // Flat entry bars (TradingWalkFlatEntries.cpp).
  std::int32_t PassFlatEntries(std::int32_t e, std::int32_t market, CalcData& c, const MarketData& m,
                               std::int32_t bar);

  // The prediction for a bar, counted from the predictions' own first bar (a
  // stress sample's start skip moves the market's first bar, not theirs).
  bool Prediction(std::int32_t market, std::int32_t bar, double& p) {
    if (!filterReady || slots[market] < 0 || predictionStart[market] < 0) return false;
    const GPArrayF<float>& pred = g.NeuralNet.results.priceResults[slots[market]].predicted;
    const std::int32_t k = bar - predictionStart[market];
    if (k < 0 || k >= pred.count) return false;
    p = pred.items[k];
    return true;
  }
  SidesAllowed FilterAllows(std::int32_t market, std::int32_t bar, double close) {
    SidesAllowed allowed;
    if (!networkFilter) return allowed;
    double p = 0.0;
    const bool have = Prediction(market, bar, p);
    allowed.longs = have && p - close > threshold;
    allowed.shorts = have && close - p > threshold;
    return allowed;
  }

  // The run's settings, read once before the walk (ReadSettings).
  bool endOfDay = false, endOfWeek = false;
  bool longExitAtMarket = false, shortExitAtMarket = false;
  bool bothMarketEntries = false;
  std::int32_t checkStop[2] = {0, 0};
  std::int32_t checkLimit[2] = {0, 0};
  bool networkFilter = false;
  double threshold = 0.0;
  bool longsTraded = false, shortsTraded = false;
  // Per market: where its network predictions start (the predictions are
  // numbered over the primary markets that hold prices).
  GPArrayF<std::int32_t>& slots = ws.NetworkSlot;
  GPArrayF<std::int32_t>& predictionStart = ws.PredictionFirstBar;
  bool filterReady = false;
  EntryWindow window;
  bool limitPerDay = false;
  std::int32_t mostPerDay = 0;
  // Whether a held market reads entry signals: mostly it waits for its exit.
  bool readsWhileHeld = false;
  // Nothing but its signal decides whether a flat close enters a side.
  bool signalsFree = false;

  // The walk's shortcuts (ReadSettings): nothing in the walk sets them.
  bool skipQuiet = false;
  // Held runs end before a close that may place a session's or week's exit.
  bool skipHeld = false;
  // A lone market's: its bars follow one another with nothing in between.
  bool passEntries = false;

  // What the walk asks of each market's bars (PrepareWalk).
  // Per market of the first few, whether every bar up to its last has its
  // path (the same all run): asked at most flat bars.
  std::array<bool, 8> everyPath{};
  std::int32_t pathsKnown = 0;
  bool briefRunEnds = false;
  // With several markets, asked of each market's run as it ends.
  bool briefRunEndsOfEach = false;
};

// With `kBrief`, the bar that ends the run writes its record afresh (no
// other market's bar reads it): only what it reads is left, where every bar
// has its four-step path (whose close is the bar's). The stop sizes are not
// among it: that bar fills no entry (a quiet run's market has no order, a
// held one's only its exits) and its close works them out before it places
// an order.
template <bool kBrief>
inline void TradingWalk::EndRun(std::int32_t market, CalcData& c, const MarketData& m, QuietRun& quiet,
                                const MarketClock& clock) {
  const std::int32_t from = quiet.from, last = quiet.next - 1;
  quiet.next = -1;
  quiet.exits = 0;
  if (last < from) return;
  // The day's entries drop to 0 where a bar's day is another than the one
  // before; where the dates are in order, where the last bar's day is
  // another than the last walked bar's.
  // (The last bar's day read once: the stores to the record below might
  // otherwise be taken to change it.)
  const std::int32_t lastDate = clock.date.items[last];
  if (c.entriesToday != 0 && clock.datesInOrder) {
    if (lastDate != c.barDate) c.entriesToday = 0;
  } else {
    for (std::int32_t x = from; x <= last && c.entriesToday != 0; ++x)
      if (clock.date.items[x] != (x == from ? c.barDate : clock.date.items[x - 1])) c.entriesToday = 0;
  }
  if constexpr (kBrief) {
    c.barDate = lastDate;
    c.stepPrice = m.close.items[last];
    c.barsInTrade += last - from + 1;
    return;
  }
  c.prevBarDate = last > from ? clock.date.items[last - 1] : c.barDate;
  c.barDate = lastDate;
  c.barTime = clock.time.items[last];
  c.barDateTime = m.dates.items[last];
  m.GetIntrabarPath(last, c.barPath.data());
  c.prevStepPrice = c.barPath[2];
  c.stepPrice = c.barPath[3];
  c.stepStartPosition = c.position;
  ReadCloseSignals(market, last, c);
  c.inEntryWindow = window.Open(c.barTime) ? 1 : 0;
  c.lastBarOfSession = LastBarOfSession(ws.Terms.items[market], c.barTime) ? 1 : 0;
  const std::int32_t current = ws.CurMarket;
  ws.CurMarket = market;
  sim.UpdateStopSizes(last);
  ws.CurMarket = current;
  c.barsInTrade += last - from + 1;
}
