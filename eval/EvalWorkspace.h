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
#include "eval/OrderRowLoans.h"
#include "eval/PositionSizing.h"
#include "eval/MarketPrints.h"
#include "eval/MergedBarsSeen.h"
#include "eval/SegmentStats.h"
#include "eval/SeriesCache.h"
#include "eval/SeriesKeys.h"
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
// orders, are kept where they stand at each close.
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
  // The walk's fast paths (the table at the head of TradingWalk.h), each on
  // by default; tests clear them, one by one or all, to compare with the
  // plain path, which must give the same results.
  bool PassQuietBars = true;
  bool PassHeldBars = true;
  bool PassFlatEntryBars = true;
  bool RenewExitsInPlace = true;
  bool RenewEntriesInPlace = true;
  bool CloseSessionEndsDirectly = true;
  bool FillLoneEntries = true;
  bool WalkMarketsAlone = true;
  bool RunsOfOpenBars = true;
  bool OneSetPass = true;
  bool ShareSpanFigures = true;
  bool TradesInOwnBlock = true;
  // What the last run's fast paths did, for the tests that see them taken.
  std::int32_t QuietBarsPassed = 0, HeldBarsPassed = 0, FlatEntryBarsPassed = 0;
  std::int32_t ExitsRenewed = 0, ExitsKept = 0, ExitsPlacedDirectly = 0, EntriesRenewed = 0;
  std::int32_t SessionEndsClosed = 0, LoneEntriesFilled = 0, HeldExitsTried = 0;
  std::int32_t WalksApart = 0;        // 1 where the last walk took each market alone
  std::int32_t ApartWalksRedone = 0;  // 1 where it was walked again over the merged bars
  std::int32_t OpenBarsTaken = 0;     // events of the last results pass taken in runs
  std::int32_t TradesWrittenInPlace = 0;  // 1 where the last run's trades stayed in the genome's block

  // The walk's state.
  GPQueueF<TradeOrder> PendingOrders;
  GPArray<CalcData> MarketStates;
  GPArrayF<std::int32_t> OpenTrade;  // per market, its last opened trade in the All Segs list; -1 before
  GPArrayF<BarPosInfo> BarPositions;
  std::int32_t TradeClosed = 0;
  std::int32_t CurMarket = -1;
  GPArrayF<QuietRun> QuietRuns;  // per market
  std::int32_t SeriesMarket = 0;
  ConditionSeries LongEntrySeries, ShortEntrySeries, LongExitSeries, ShortExitSeries;
  GPArrayF<std::int32_t> InvalidFlags;  // per market: no usable bar
  GPArrayF<MarketTerms> Terms;
  SizingSpec Sizing;
  GPArrayF<TradeOrder> OrderScratch;  // the end-of-run merge of pending orders
  GPArrayF<std::int32_t> NetworkSlot;         // per market, its place among the network's markets, -1 none
  GPArrayF<std::int32_t> PredictionFirstBar;  // per market, the bar of its first network prediction
  GPArray<MarketClock> Clocks;  // per market of the run
  GPArray<BracketedBars> Brackets;  // per market of the run
  // Per market of the run, each bar's date's day number, made with its clock
  // (Clocks) where the clock found its dates in order (all of them valid):
  // half the bytes of the dates, for the results pass's loops that read
  // only the day.
  GPArray<GPArrayF<double>> ClockDays;
  // Whether market `market`'s clock was made from `dates` and found every
  // date valid and in order, up to bar `lastBar` at least.
  bool ClockKeepsOrder(std::int32_t market, const void* dates, std::int32_t lastBar) const {
    const MarketClock* const clock = market < Clocks.count ? Clocks.items + market : nullptr;
    return clock != nullptr && clock->key == dates && clock->datesInOrder && lastBar < clock->bars;
  }
  // Markets walked alone: each market's entries of the merged bars and the
  // merged entry of each, kept from run to run while the merged bars are,
  // byte for byte, those they were taken from (the seen bars' stamp
  // ApartBarsStamp, for ApartBarsMarkets markets; 0: none kept); and the
  // notes, trades and orders while they are put in order.
  std::array<GPArrayF<SortedBars>, 8> ApartBars;
  std::array<GPArrayF<std::int32_t>, 8> ApartPlaces;
  std::int32_t ApartBarsReused = 0;  // 1 where the last walk apart took the kept entries, else 0
  std::int32_t ApartBarsMarkets = 0;
  std::uint64_t ApartBarsStamp = 0;
  // Bit m set where market m's entries in ApartBars are its bars from the
  // first on, one after another: a bar's entry is then found by its distance
  // from the first without a look at the entry.
  std::uint32_t ApartBarsInRow = 0;
  GPArrayF<BarPosInfo> ApartNotes;
  GPArrayF<std::int32_t> ApartTradeIndex;
  GPArrayF<TradeOrder> ApartOrders;

  // The results pass.
  EquityStats Stats[6];  // per metric set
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
    bool Holds(double f, double t, std::int32_t fs, std::int32_t ts) const {
      return known && from == f && to == t && fromStatus == fs && toStatus == ts;
    }
  } TradingDays, Correlation;
  // The correlations of the distinct spans of a pass's sets, worked out ahead
  // of its statistics (CorrelateSetSpans) and read by them only.
  static constexpr std::int32_t kCorrelationsAhead = 6;
  SpanMemo CorrelationsAhead[kCorrelationsAhead];
  std::int32_t CorrelationsAheadCount = 0;
  std::int32_t PointsInOrder = -1;
  // Per merged bar, a running count of the bars that open a new calendar day:
  // any span's trading days come from two of them. Made at most once per
  // pass, and only where every bar is valid, daily or shorter and in time
  // order (1 made, 0 not usable, -1 not looked at yet); kept from pass to
  // pass while the bars and dates stay those they were made from.
  GPArrayF<std::int32_t> DayStarts;
  std::int32_t DayStartsState = -1;
  DayStartsSource DayStartsMadeFrom;
  // The merged bars last seen, with their stamp: the day starts and the
  // markets' entries for their walks apart are kept while it stays.
  MergedBarsSeen MergedBars;
  GPArrayF<double> CurveLogs;  // the logarithms of the equity points a correlation takes
  // The trade statistics' lists: profits, percentages and R-multiples of the sized closed trades.
  GPArrayF<double> Profits, Percents, RMultiples;
  GPArrayF<double> ProfitPairs;  // a set's profits and percentages side by side, two to a sized trade
  GPArrayF<std::int32_t> HeldThrough;  // per market, the last bar a set's time in the market has counted
  // The run's trade list and equity curve are built here and copied into the
  // genome at their exact size: a new genome's first run needs no large block,
  // and a genome's copies carry none. A genome's later runs write their
  // trades in its own block and come here only once it is full.
  GPArray<TradeData> RunTrades;
  GPArray<DateValue> RunPoints;
  GPArray<TradeData> SetTrades[6];  // the segment and side sets' own lists, filled only where their statistics did not finish
  GPArrayF<std::int32_t> SetTradeOrder[6];  // the places of the sets' closed trades in the run's list, in closing order
  GPArrayF<TradeFigures> SharedTradeFigures;  // per closed trade of the run, the figures its sets share

  // The rule series: two child series per tree depth, the series of a tree, the
  // network indicator's output and inputs, the order nodes' series and a
  // scratch series for aligning a secondary market. The lists of series hand
  // their series over when they grow (GPArrayF) rather than copy them.
  GPArrayF<GPArrayF<double>> ChildSeries;
  GPArrayF<double> TreeSeries, NNOutput, OrderSeries[3], OrderInput, OrderValue, AlignScratch;
  GPArrayF<double> OrderZeros;  // zeros on every bar, never written otherwise: an order node without a function
  GPArrayF<GPArrayF<double>> NNInputSeries;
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
  // earlier evaluations or earlier in this one, taken instead of being
  // computed again; their keys, made per market of a run; and the markets'
  // prints the keys hold. Tests clear ShareSeries to compare with every
  // series computed afresh.
  SeriesCache SharedSeries;
  SeriesKeys SeriesKeyStack;
  MarketPrints Prints;
  bool ShareSeries = true;
  // Set by the evaluation for a stress sample on randomised prices: its
  // series are never met again after it.
  bool RandomPricesRun = false;
  // The price rows lent to the orders of the genome being evaluated.
  OrderRowLoans OrderRows;

  // Stress tests: per metric set one metric vector per run, the trades of all
  // runs, the inputs the genome came with and those of a sample, and the
  // working copy of the markets with its merged bars.
  GPArray<GPArrayF<double>> Samples[6];
  GPArray<TradeData> SampleTrades;
  GPArray<DateValue> BaseEquityPoints;
  StratInputList SavedInputs, SampleInputs;
  GPMarkets WorkMarkets;
  GPArrayF<SortedBars> WorkBars;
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
