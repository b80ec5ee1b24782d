#pragma once
// The storage one evaluation rebuilds: pending orders, the markets' simulation
// records, the open trades, the bar events, the condition series and the
// per-market fill terms. A worker thread owns one workspace and hands it to
// every evaluation it runs, so that once it has grown an evaluation asks for
// no storage, and a genome (copied by every tournament) carries none of it.

#include <array>
#include <cstdint>
#include <utility>

#include "core/GPArray.h"
#include "core/GPQueueF.h"
#include "eval/DayStartsSource.h"
#include "eval/EquityStats.h"
#include "eval/OrderNodeReuse.h"
#include "eval/OrderRowLoans.h"
#include "eval/PositionSizing.h"
#include "eval/MarketPrints.h"
#include "eval/SegmentStats.h"
#include "eval/SeriesCache.h"
#include "eval/SeriesKeys.h"
#include "eval/SubtreeReuse.h"
#include "data/GPMarkets.h"
#include "eval/MarketBarMerge.h"
#include "genome/SimulationRecords.h"
#include "genome/StratInput.h"
#include "results/DateValue.h"
#include "results/SymbolName.h"
#include "results/TradeData.h"
#include "results/TradeOrder.h"
#include "rules/IndicatorFrame.h"

// Per market, one series per condition: 1 on the bars where it holds.
using ConditionSeries = GPArray<GPArrayF<std::int32_t>>;

// What the fills and orders of one market read from its price data and the
// evaluation settings, gathered once per run.
struct MarketTerms {
  double pointValue = 0.0;
  double tickSize = 0.0;
  double spread = 0.0;      // added to the prices that buy orders are tested and filled at
  double commission = 0.0;  // by costType: per share, per trade or percent of trade value
  std::int32_t costType = 0;
  // 1 where the tick is a finite power of two (TickIsPowerOfTwo), whose
  // rounding then skips the tick's own tests; 0 rounds by the general form.
  std::int32_t tickPowerOfTwo = 0;
  double priceBand = 0.0;   // how far from the close a limit order may stand
  std::int32_t useBidAsk = 0;
  std::int32_t limitMustExceed = 0;  // a limit fills only once the price passes it by a tick
  std::int32_t limitNoBetter = 0;    // a limit reached at the open fills no better than its price
  std::int32_t sessionStart = 0;     // HHMM
  std::int32_t sessionEnd = 0;       // HHMM
  std::int32_t barType = 0;
  SymbolName symbol;  // given to the market's trades
};

// A run of bars the walk passes over while a market is flat with no order
// pending and no entry due: its first bar, the bar expected next, and the bar
// after its last. `next` is -1 outside such a run. A held run (`exits` > 0)
// passes over the bars of a market holding a position whose `exits`, its only
// orders, are kept where they stand at each close; one with `exits` < 0, of
// -exits orders, places them ahead of the queue's front at each close.
struct QuietRun {
  std::int32_t from = 0, next = -1, end = -1, exits = 0;
};

// The calendar date (YYYYMMDD) and time of day (HHMM) of every bar of one
// market, worked out once for the markets of a run instead of at every bar of
// every evaluation.
struct MarketClock {
  const void* key = nullptr;  // the market's date series it was made from
  std::int32_t bars = -1;
  double firstDay = 0.0, lastDay = 0.0;
  GPArrayF<std::int32_t> date, time;
  // Every date valid, none before the one before it. Like the codes above,
  // kept while the market's date list, count and first and last days stay.
  bool datesInOrder = false;
};

// Whether every bar of one market has its open and close within its low and
// high (BarsBracketed), so that the look for a bar leaving a held band reads
// highs and lows alone; found once for the markets of a run, and kept while
// the market's price series, their count and the first and last bars' prices
// stay (markets whose prices are written again in place are forgotten first).
struct BracketedBars {
  bool all = false;
  const double* keys[4] = {};
  std::int32_t bars = -1;
  std::array<std::uint64_t, 8> ends{};  // their bits
};

struct EvalWorkspace {
  GPQueueF<TradeOrder> PendingOrders;
  GPArray<CalcData> MarketStates;
  GPArrayF<std::int32_t> OpenTrade;  // per market, its last opened trade in the All Segs list; -1 before
  GPArrayF<BarPosInfo> BarPositions;
  std::int32_t TradeClosed = 0;
  std::int32_t CurMarket = -1;
  // Whether the walk passes over the bars on which provably nothing happens,
  // and over the order steps of bars that reach no order; tests clear it to
  // compare with the step-by-step walk.
  bool SkipQuietBars = true;
  // Whether a close whose exits are the kinds of the market's expired exits
  // at the queue's front writes them into those slots instead of gathering and
  // moving whole orders; tests clear it to compare with the general placement.
  bool RenewStandingExits = true;
  std::int32_t ExitsRenewed = 0;  // closes of the last walk that renewed their exits in place
  // Whether exits renewed in place at a close and untouched since are renewed
  // at the next close by their bars alone, without their slots being checked
  // and written whole; tests clear it to compare with the full renewal.
  bool KeepRenewedExits = true;
  std::int32_t ExitsKept = 0;  // renewals of the last walk that moved only the bars
  // Whether the exits a steady side's close drafted and gathered into the
  // queue's front count as renewed there, so that the next close keeps them
  // by their bars alone; tests clear it to compare with their renewal.
  bool KeepDraftedExits = true;
  // Whether the exits drafted at a close that finds the queue empty (of a
  // steady side or not) are written straight into it rather than gathered and
  // moved; tests clear it to compare the two.
  bool PlaceExitsInEmptyQueue = true;
  std::int32_t ExitsPlacedDirectly = 0;  // closes of the last walk that wrote their exits so
  // Whether a steady side's entry-bar close that finds the queue empty drafts
  // its exits on their own, without the general drafting's look at standing
  // exits and gatherings; tests clear it to compare the two. Clearing it also
  // keeps PlaceEntryExitsAhead from being tried: that placement drafts the same way.
  bool PlaceEntryBarExits = true;
  // Whether an entry a flat market places at its close is written over one of
  // the market's orders that expire before its next bar, at the queue's end,
  // instead of being added behind them; tests clear it to compare with the
  // general placement.
  bool RenewStandingEntries = true;
  std::int32_t EntriesRenewed = 0;  // entries of the last walk written over expiring orders
  // Whether the entry a flat market places as the first order of its close
  // is queued directly (over an expiring order or at the end) instead of
  // through the general placement; tests clear it to compare the two.
  bool QueueFlatEntries = true;
  // Whether the exits a close drafts, where their kinds differ, are written
  // into the close's gathering in the order queueing them one by one gives
  // them, instead of being queued one by one; tests clear it to compare the two.
  bool GatherDraftedExits = true;
  // Whether the open that fills a flat market's entry at market, the only
  // order queued, fills it directly rather than through the general pass over
  // the queue; tests clear it to compare the two.
  bool FillLoneEntries = true;
  std::int32_t LoneEntriesFilled = 0;  // by the last walk
  // Whether the steps of the bar that ends a lone market's run of held bars
  // try its stop and limit exits, all the queue holds, directly rather than
  // through the general look at the queue and its passes; tests clear it to
  // compare the two.
  bool TryHeldExitsDirectly = true;
  std::int32_t HeldExitsTried = 0;  // steps of the last walk that tried them so
  // Whether the walk passes over the bars of a lone flat market whose only
  // orders are the stop and limit entries of its last close, none of them
  // reached, and whose close places the same sides again (with
  // SkipQuietBars); tests clear it to compare with the walk of each bar.
  bool PassFlatEntryBars = true;
  std::int32_t FlatEntryBarsPassed = 0;  // by the last walk
  // Whether such a market's bar is first looked at for the orders it reaches,
  // which the walk of the bar reads, so that a bar reaching one is walked
  // without the pass being tried; tests clear it to compare the two.
  bool WalkReachedEntryBars = true;
  // Whether a held market's close that ends its session or week, with none
  // but its own orders queued and none of them of the bar, closes the position
  // at once instead of queueing the exit for the close's step to fill; tests
  // clear it to compare the two.
  bool CloseSessionEndsDirectly = true;
  std::int32_t SessionEndsClosed = 0;  // by the last walk
  // Whether a market's run of quiet or held bars, ended at a bar that is
  // walked or begins another run (each of which writes the bar's record
  // afresh), leaves only what those read of it: the date, the day's entries,
  // the close and the bars in the trade; so do the closes of a pass over its
  // flat entry bars, with the stop sizes. Tests clear it to compare with the
  // whole record of the run's last close.
  bool BriefRunEnds = true;
  // Whether a walked bar goes on to its close once its steps before it have
  // nothing left to try (the queue empty, or the market's orders only to be
  // passed by). Tests clear it to take every step.
  bool SkipIdleSteps = true;
  // Whether the bar that ends a lone market's run of held bars takes the
  // band of its exits from the run's beginning instead of gathering it at
  // its first step. Tests clear it to gather it.
  bool HeldBandAtRunEnd = true;
  // Whether that bar's work is read off its path and that band (none where
  // the path stays inside it, the steps' tries otherwise, from the first step
  // whose price leaves it) instead of the look at each exit over the path's
  // extremes and a look at each step; tests clear it to take those looks.
  bool HeldBandWorkAtRunEnd = true;
  GPArrayF<QuietRun> QuietRuns;      // per market
  std::int32_t QuietBarsPassed = 0;  // by the last walk
  // Whether the walk also passes over the held bars on which nothing can
  // happen (with SkipQuietBars); tests clear it to compare with the walk of each bar.
  bool SkipHeldBars = true;
  std::int32_t HeldBarsPassed = 0;  // by the last walk
  std::int32_t HeldExpiredDropped = 0;  // of them, those whose market's expired orders went first
  std::int32_t SeriesMarket = 0;
  ConditionSeries LongEntrySeries, ShortEntrySeries, LongExitSeries, ShortExitSeries;
  GPArrayF<std::int32_t> InvalidFlags;  // per market: no usable bar
  GPArrayF<MarketTerms> Terms;
  SizingSpec Sizing;
  GPArrayF<TradeOrder> OrderScratch;  // the end-of-run merge of pending orders
  GPArrayF<std::int32_t> NetworkSlot;         // per market, its place among the network's markets, -1 none
  GPArrayF<std::int32_t> PredictionFirstBar;  // per market, the bar of its first network prediction
  EquityStats Stats[6];  // per metric set, during the results pass
  // Whether the results pass takes the events of a trade's open bars that
  // follow each other in one loop, with the trade and its sets found once;
  // tests clear it to compare with the pass event by event.
  bool RunsOfOpenBars = true;
  // Where a single market trades, the runs of any trades (entries and exits
  // among them) are taken instead where the trades last fewer bars than this
  // on average; tests set it to choose either kind of run.
  std::int32_t ShortTradeBars = 8;
  std::int32_t OpenBarsTaken = 0;  // events of the last results pass taken in such runs
  std::int32_t QuickOpenBarEvents = 0;  // of them, those taken without the tests (QuickOpenBars)
  std::int32_t QuickMonthsTurned = 0;   // of those, the ones that turned the sets' month (QuickMonthTurns)
  std::int32_t HeldSetEvents = 0;  // of them, those taken with the all-segments set's figures held in a few markets' run
  std::int32_t HeldOwnSteps = 0;   // of those, entries, exits and first open bars (HeldRunsTakeOwnSteps)
  std::int32_t HeldEventsInOrder = 0;  // and those whose dates were known in order (HeldRunsByClocks)
  // Whether the runs of any trades, where a few markets trade, find each
  // market's bars that pass the run's tests as a stretch and hold its open
  // trade's excursions as the extremes of its bars until the run leaves the
  // trade; tests clear it to compare with the runs that take each bar's
  // excursions and tests on their own.
  bool HoldOpenTradeExtremes = true;
  // Whether the results pass works out a fixed size once, for every trade it
  // enters, instead of at each entry; tests clear it to compare.
  bool SizeFixedOnce = true;
  // Whether the runs of one trade's open bars hold the figures each set's
  // update reads and writes at nearly every event (its equity, high, low and
  // flat period) in locals through the run, given back before the rarer
  // steps read the set; tests clear it to compare with updates made on the
  // sets themselves.
  bool HoldRunSetFigures = true;
  // Whether such a run whose part set's equity and last change's day are
  // the all-segments set's works them out once for both; tests clear it to
  // compare with each set's own.
  bool ShareRunPartEquity = true;
  // Whether such a run takes the events after each one it tests, on the
  // trade's next bars within its stretch, in the month of the sets and in
  // date order, in a loop of their own that looks at each event's market,
  // trade, bar and date only; tests clear it to compare with the run that
  // tests each event in full.
  bool QuickOpenBars = true;
  // Whether those events turn the sets' month themselves where a date starts
  // the next month, and go on in it, instead of leaving that event to the
  // tests; tests clear it to compare.
  bool QuickMonthTurns = true;
  // Whether the runs of any trades' bars where few markets trade hold the
  // all-segments set's figures in locals, as HoldRunSetFigures has the runs
  // of one trade's open bars do; tests clear it to compare.
  bool HoldMarketRunSetFigures = true;
  // Whether that held loop takes its markets' entries, exits and a trade's
  // first open bar too, instead of ending at each; tests clear it to compare.
  bool HeldRunsTakeOwnSteps = true;
  // Whether that held loop, where every market's clock found its dates valid
  // and in order, looks at each event's date only for the end of the sets'
  // month; tests clear it to compare with the loop that tests each date.
  bool HeldRunsByClocks = true;
  // Whether that held loop with its dates in order takes the open bars
  // without looking at the month of their sides' sets, which it asks to be
  // in the sets' month for every market's held trade before it begins: until
  // they are, the loop that looks at each event's date and side takes the
  // events, and ends once they are, to be begun again. Tests clear it to
  // compare with that loop alone.
  bool HeldRunsKnowSideMonths = true;
  // A figure of the last date span the results pass worked it out for: the
  // sets that share their span (all trades, longs, shorts) work it out once.
  // The trading days, and the equity curve's correlation with time. Forgotten
  // at the start of every pass, as is whether the pass's equity points are
  // valid and in date order (1 yes, 0 no, -1 not looked at yet).
  struct SpanMemo {
    bool known = false;
    double from = 0.0, to = 0.0;
    std::int32_t fromStatus = 0, toStatus = 0;
    double value = 0.0;
  } TradingDays, Correlation;
  // The correlations of the distinct spans of a pass's sets, worked out ahead
  // of its statistics (CorrelateSetSpans) and read by them only.
  static constexpr std::int32_t kCorrelationsAhead = 6;
  SpanMemo CorrelationsAhead[kCorrelationsAhead];
  std::int32_t CorrelationsAheadCount = 0;
  // Whether the spans whose points lie one after another inside the longest
  // span's are worked out in one sweep over it with the longest; tests clear
  // it to compare with sweeps of two spans each.
  bool SweepNestedSpans = true;
  std::int32_t PointsInOrder = -1;
  // Per merged bar, a running count of the bars that open a new calendar day:
  // any span's trading days come from two of them. Made at most once
  // per pass, and only where every bar is valid, daily or shorter and in time
  // order (1 made, 0 not usable, -1 not looked at yet).
  GPArrayF<std::int32_t> DayStarts;
  std::int32_t DayStartsState = -1;
  // What the day starts were last made from: a pass over the same bars and
  // dates takes them as they are. Tests clear KeepDayStarts to have them made
  // at every pass.
  DayStartsSource DayStartsMadeFrom;
  bool KeepDayStarts = true;
  GPArrayF<double> CurveLogs;  // the logarithms of the equity points a correlation takes
  // Whether a set's statistics count its open trades and its time in the
  // market in their pass over the trades instead of a pass of their own;
  // tests clear it to compare the two.
  bool OneSetPass = true;
  // Whether those lists, sized beforehand for every trade of the set, are
  // written at counts the pass keeps itself rather than added to one by one;
  // tests clear it to compare the two.
  bool ListsByLocalCounts = true;
  // Whether a set's pass is taken in a form compiled for the usual run (no
  // ideal trades or equity-curve markets, the shared trade figures made, the
  // lists written at local counts, the trade lengths bounded by the run's)
  // where the run is one; tests clear it to compare with the form that tests
  // those at every trade.
  bool PlainSetPasses = true;
  // Whether the walk that measures the trades' shared figures adds up the
  // sizes of their lengths, so that where they are far within the span limit
  // no set's pass tests them (the plain pass, which has no such test, is
  // taken only then); tests clear it to compare with the passes that test.
  bool LengthsBoundedByRun = true;
  // Whether the plain pass (taken only then) writes each sized trade's net
  // profit and percentage side by side in ProfitPairs, with one write, and
  // the spreads read them there two at a time; tests clear it to compare
  // with the passes that write the two lists.
  bool PairedProfitLists = true;
  // The trade statistics' lists: profits, percentages and R-multiples of the sized closed trades.
  GPArrayF<double> Profits, Percents, RMultiples;
  GPArrayF<double> ProfitPairs;  // a set's profits and percentages side by side, two to a sized trade
  GPArrayF<std::int32_t> HeldThrough;  // per market, the last bar a set's time in the market has counted
  // The rule series: two child series per tree depth, the series of a tree, the
  // network indicator's output and inputs, the order nodes' series and a
  // scratch series for aligning a secondary market. The lists of series hand
  // their series over when they grow (GPArrayF) rather than copy them.
  GPArrayF<GPArrayF<double>> ChildSeries;
  GPArrayF<double> TreeSeries, NNOutput, OrderSeries[3], OrderInput, OrderValue, AlignScratch;
  GPArrayF<double> OrderZeros;  // zeros on every bar, never written otherwise: an order node without a function
  GPArrayF<GPArrayF<double>> NNInputSeries;
  SubtreeReuse Reuse;  // the subtrees one market's condition trees share, planned per market
  OrderNodeReuse OrderReuse;  // the order nodes computed for the current market
  indicators::KernelScratch KernelWork;  // the indicator kernels' work series, lent while trees are evaluated
  // Whether the kernels get KernelWork: with it they take their shortcuts
  // (extremes and window ranges from blocks); tests clear it to compare with
  // their general paths, which allocate what they need per call.
  bool LendKernelWork = true;
  // Whether a rule node reads the market's own open, high, low or close where
  // a child of it is that plain price, rather than a copy the child writes;
  // tests clear it to compare the two.
  bool SharePriceSeries = true;
  // The series of rule subtrees and order nodes computed for this worker's
  // earlier evaluations, taken instead of being computed again; their keys,
  // made per market of a run; and the markets' prints the keys hold. Tests
  // clear ShareSeries to compare with every series computed afresh.
  SeriesCache SharedSeries;
  SeriesKeys SeriesKeyStack;
  MarketPrints Prints;
  bool ShareSeries = true;
  // Set by the evaluation for a stress sample on randomised prices: its
  // series are never met again, so none is looked for or kept.
  bool RandomPricesRun = false;
  // The price rows lent to the orders of the genome being evaluated.
  OrderRowLoans OrderRows;
  GPArray<MarketClock> Clocks;  // per market of the run
  // Whether market `market`'s clock was made from `dates` and found every
  // date valid and in order, up to bar `lastBar` at least.
  bool ClockKeepsOrder(std::int32_t market, const void* dates, std::int32_t lastBar) const {
    const MarketClock* const clock = market < Clocks.count ? Clocks.items + market : nullptr;
    return clock != nullptr && clock->key == dates && clock->datesInOrder && lastBar < clock->bars;
  }
  // The run's trade list and equity curve are built here and copied into the
  // genome at their exact size: a new genome's first run needs no large block,
  // and a genome's copies carry none. A genome's later runs write their
  // trades in its own block and come here only once it is full.
  GPArray<TradeData> RunTrades;
  // Whether a genome's run writes its trades in the block its last run left
  // it, lending RunTrades only once that block is full (no copy at the end
  // where it holds them all); tests clear it to compare the two.
  bool TradesInOwnBlock = true;
  std::int32_t TradesWrittenInPlace = 0;  // by the last walk: whether its trades stayed in the genome's block
  GPArray<DateValue> RunPoints;
  GPArray<TradeData> SetTrades[6];  // the segment and side sets' own lists, filled only where their statistics did not finish
  GPArrayF<std::int32_t> SetTradeOrder[6];  // the places of the sets' closed trades in the run's list, in closing order
  GPArrayF<TradeFigures> SharedTradeFigures;  // per closed trade of the run, the figures its sets share
  // Stress tests: per metric set one metric vector per run, the trades of all
  // runs, the inputs the genome came with and those of a sample, and the
  // working copy of the markets with its merged bars.
  GPArray<GPArrayF<double>> Samples[6];
  GPArray<TradeData> SampleTrades;
  GPArray<DateValue> BaseEquityPoints;
  StratInputList SavedInputs, SampleInputs;
  GPMarkets WorkMarkets;
  GPArrayF<SortedBars> WorkBars;
  GPArray<BracketedBars> Brackets;  // per market of the run
  // Whether the look for the bar that leaves a held band reads only the
  // highs and lows of a market whose every bar has its open and close within
  // them (Brackets); tests clear it to compare with reading all four prices.
  // Kept here at the end, apart from the other switches: among them it moved
  // the workspace's other fields and, with them, the code of unrelated passes.
  bool ScanBracketedBars = true;
  // Whether, where a single market trades, the untested events of a run of
  // one trade's open bars take a chunk's notes as the trade's next bars on
  // the word of its last note alone (see TakeOpenBars); tests clear it to
  // compare with looking at each note.
  bool ChunksByLastNote = true;
  std::int32_t ChunksTakenByLastNote = 0;  // chunks of the last results pass taken so
  // Whether that held loop, with its dates in order, turns the month of the
  // all-segments set and the part set itself at an open bar past their
  // month and goes on, and goes on in the loop that need not look at the
  // sides' months once they are all in it, instead of ending at each (the
  // first event then left to the run's general steps); tests clear it to
  // compare.
  bool HeldRunsTurnMonths = true;
  std::int32_t HeldMonthsTurned = 0;  // months of the last results pass turned so
  // Whether the walk of a lone market's bars takes a loop made for one
  // market, which reads no market index and leaves out the tests only
  // several markets can pass; tests clear it to compare with the loop for
  // any number of markets.
  bool LoneMarketLoop = true;
  std::int32_t LoneMarketWalks = 0;  // 1 where the last walk took that loop, else 0
  // Whether a lone market's held run begun at the bar after its entry bar
  // keeps the exits that entry bar's close wrote into the empty queue without
  // asking again what that writing saw to; tests clear it to compare with
  // the run's full look at them.
  bool HeldRunsTakeEntryBarExits = true;
  std::int32_t HeldRunsOnEntryBarExits = 0;  // held runs of the last walk begun so
  // Whether the bars of a few markets are walked one market at a time, each
  // by the lone market's loop, and their trades, notes and last orders then
  // put in the order the walk over the merged bars would have left them
  // (MarketsApart.cpp); tests clear it to compare with that walk.
  bool MarketsWalkedApart = true;
  std::int32_t WalksApart = 0;  // 1 where the last walk was taken so, else 0
  // 1 where the last run was walked again over the merged bars (the order of
  // its last orders, or a trade's or note's place, not known so, or storage
  // for the walk apart refused), else 0.
  std::int32_t ApartWalksRedone = 0;
  // Its storage, kept from run to run: each market's entries of the merged
  // bars, and the notes, trades and orders while they are put in order.
  std::array<GPArrayF<SortedBars>, 8> ApartBars;
  GPArrayF<BarPosInfo> ApartNotes;
  GPArrayF<std::int32_t> ApartTradeIndex;
  GPArrayF<TradeOrder> ApartOrders;
  // Whether the held loop of few markets' runs keeps the floor of the lows
  // that leave the all-segments set and the part set as they are from one
  // event to the next, whatever the event's trade, with a look at whether the
  // set has counted that trade already; tests clear it to compare with the
  // full drawdown step at each event.
  bool HeldRunsKeepFloors = true;
  // Whether each market's entries of the merged bars (ApartBars) are kept
  // from run to run while the merged bars are, byte for byte, those they were
  // taken from (ApartBarsFrom, for ApartBarsMarkets markets; 0: none kept):
  // runs after the first mostly walk the same bars. Tests clear it to have
  // them taken at every run.
  bool KeepApartBars = true;
  std::int32_t ApartBarsReused = 0;  // 1 where the last walk apart took the kept entries, else 0
  std::int32_t ApartBarsMarkets = 0;
  GPArrayF<SortedBars> ApartBarsFrom;
  // Per market, the merged entry of each of its entries in ApartBars, kept
  // with them: the walk apart numbers the trades by their entry bars' places.
  std::array<GPArrayF<std::int32_t>, 8> ApartPlaces;
  // Bit m set where market m's entries in ApartBars are its bars from the
  // first on, one after another (found from the entries themselves): a bar's entry is then
  // found by its distance from the first without a look at the entry.
  std::uint32_t ApartBarsInRow = 0;
  // Whether the try of a lone market's held exits at the end of its run drops
  // the exits a fill that closed the position left dead, rather than leaving
  // them queued for the next bar's drop; tests clear it to leave them.
  bool DropDeadHeldExits = true;
  // Per market of the run, each bar's date's day number, made with its clock
  // (Clocks) where the clock found its dates in order (all of them valid):
  // half the bytes of the dates, for the results pass's loops that read
  // only the day.
  GPArray<GPArrayF<double>> ClockDays;
};

// Makes the clocks of the run's markets current, and whether their bars are
// bracketed (Brackets); false when storage was refused.
bool UpdateClocks(EvalWorkspace& ws, const GPMarkets& markets);
// Forgets the markets the clocks, brackets, prints and day starts were made
// from, so that the next run makes them afresh: a new run's markets may lie
// where the last ones lay, with the same count and ends but other bars between.
void ForgetMarkets(EvalWorkspace& ws);
// Forgets the markets the brackets and prints alone were made from: for
// markets whose prices are written again in place, as the copies of stress
// samples are.
void ForgetBrackets(EvalWorkspace& ws);

// Lends the workspace's `scratch` to `owned` for a run: `owned` gets back its
// own block holding a copy of what the run put in when GiveBack is called, or
// on leaving. Where `lendNow` is false the run writes in `owned`'s own block
// (emptied) until Lend is called, mostly never: a list made again mostly
// fits where it fitted before, and then nothing is copied.
template <class Array>
class LentStorage {
 public:
  LentStorage(Array& owned, Array& scratch, bool lendNow = true) : owned_(owned), scratch_(scratch) {
    if (lendNow) {
      std::swap(owned_, scratch_);
      lent_ = true;
    }
    owned_.count = 0;
  }
  ~LentStorage() { GiveBack(); }
  LentStorage(const LentStorage&) = delete;
  LentStorage& operator=(const LentStorage&) = delete;

  bool Lent() const { return lent_; }
  // Lends `scratch` with a copy of what `owned` holds so far, where not lent
  // yet. False when storage was refused: `owned` then holds nothing.
  bool Lend() {
    if (lent_) return true;
    lent_ = true;
    std::swap(owned_, scratch_);
    owned_.growBy = scratch_.growBy;
    return owned_.AssignElements(scratch_);
  }

  // False when `owned` could not get a block large enough: it then holds
  // nothing, and the run has to fail as out of memory. Once only: later calls
  // return the first call's answer.
  bool GiveBack() {
    if (given_) return complete_;
    given_ = true;
    if (!lent_) return complete_;
    std::swap(owned_, scratch_);
    complete_ = owned_.AssignElements(scratch_);
    owned_.growBy = scratch_.growBy;
    return complete_;
  }

 private:
  Array& owned_;
  Array& scratch_;
  bool lent_ = false;
  bool given_ = false;
  bool complete_ = true;
};

// Gives `a` exactly n elements, keeping its block when it is large enough.
// False when storage was refused.
template <class Array>
bool FitCount(Array& a, std::int32_t n) {
  if (n <= a.capacity && a.items != nullptr) {
    a.count = n;
    return true;
  }
  a.Allocate(n);
  if (a.error != 0 || (n > 0 && a.items == nullptr)) return false;
  a.count = n;
  return true;
}
