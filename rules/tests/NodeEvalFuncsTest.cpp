// The evaluation functions of the price, logic, band, adaptive and pattern node
// types: their binding, the arguments they hand their kernels, and every node
// type of the descriptor table evaluated over a market.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "results/BuildRetErr.h"
#include "results/TimerVars.h"
#include "rules/AdaptiveAverages.h"
#include "rules/ArithmeticNodes.h"
#include "rules/BandIndicators.h"
#include "rules/BandPatternEvalFuncs.h"
#include "rules/BarPatterns.h"
#include "rules/CalendarNodes.h"
#include "rules/GPNodeDesc.h"
#include "rules/InverseFisher.h"
#include "rules/LogicNodes.h"
#include "rules/NodeEvalBinding.h"
#include "rules/PivotPoints.h"
#include "rules/PriceLogicEvalFuncs.h"
#include "rules/PriceNodes.h"
#include "rules/RocketRSI.h"
#include "rules/UlcerIndex.h"
#include "rules/tests/EvalFuncChecks.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/TestMarketData.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using namespace indicators;

TEST(NodeEvalBinding, PriceLogicAndBandTypesHaveOneFunctionForEveryCodeType) {
  // Lists only types whose function is the same whatever the code type. A type whose function
  // varies with the code type doesn't belong here, as the loop below would fail for it.
  const std::vector<std::pair<GPNodeType, NodeEvalFunc*>> bindings{
      {0, EvalAnd},           {1, EvalOr},
      {2, EvalEquals},        {3, EvalGreaterThan},
      {4, EvalLessThan},      {5, EvalGreaterEquals},
      {6, EvalLessEquals},    {17, EvalDayOfWeek},
      {18, EvalTimeOfDay},    {19, EvalOpen},
      {20, EvalHigh},         {21, EvalLow},
      {22, EvalClose},        {23, EvalOpenN},
      {24, EvalHighN},        {25, EvalLowN},
      {26, EvalCloseN},       {31, EvalDayOpen},
      {32, EvalDayHigh},      {33, EvalDayLow},
      {34, EvalDayClose},     {36, EvalMinus},
      {37, EvalAbsValue},     {38, EvalVolume},
      {39, EvalVolumeN},      {40, EvalZero},
      {50, EvalTicks},        {51, EvalCrossesAbove},
      {52, EvalCrossesBelow}, {53, EvalStdDev},
      {54, EvalBollinger},    {55, EvalCCI},
      {56, EvalKeltner},      {60, EvalAddPrices},
      {61, EvalMultiply},     {62, EvalAdaptVMA},
      {63, EvalZeroLagTrend}, {64, EvalAdaptZLT},
      {65, EvalInvFisherRSI}, {66, EvalInvFisherCycle},
      {67, EvalAdaptInvFisherRSI}, {68, EvalAdaptInvFisherCycle},
      {69, EvalNot},          {70, EvalNotEquals},
      {71, EvalConsecBarsUp}, {72, EvalConsecBarsDown},
      {73, EvalCongestionCount}, {74, EvalUlcerIndex},
      {75, EvalRocketRSI},    {76, EvalTypicalPrice},
      {77, EvalPivotSupport}, {78, EvalPivotResistance},
  };
  for (const auto& [type, function] : bindings) {
    // An unbound type also answers with null, so a null entry in the list would match it and pass
    // unnoticed without this check.
    ASSERT_NE(function, nullptr) << type;
    // Covers -1 and 11 as well as 0 to 10, so the binding of these types can't hang on a
    // recognised code type.
    for (std::int32_t code = -1; code <= 11; ++code) EXPECT_EQ(NodeEvalFunction(type, code), function) << type;
  }
  // Types without a function must answer null, not some default function, since callers such as
  // the tests below use null to skip them.
  for (const GPNodeType none : {27, 28, 29, 30, 35, 79, 95}) EXPECT_EQ(NodeEvalFunction(none, 0), nullptr) << none;
}

// A random walk of five-minute bars, 80 a day from 09:30, with tick volumes.
MarketData IntradayMarket(std::int32_t bars) {
  MarketData market = indicator_test::MarketDataFrom(indicator_test::RandomWalkMarket(bars, 41));
  // These three series are filled here bar by bar, so they need one element for each bar before
  // the loop writes to them.
  market.upVolume.SetSize(bars);
  market.downVolume.SetSize(bars);
  market.dates.SetSize(bars);
  for (std::int32_t i = 0; i < bars; ++i) {
    // The shares differ, so the up and down series are never copies of each other where volume is
    // large enough; a volume of 1000 gives 300 and 500. Rounding down keeps the counts whole.
    market.upVolume[i] = std::floor(market.volume[i] * 0.3);
    market.downVolume[i] = std::floor(market.volume[i] * 0.5);
    // The whole part counts days and the fraction is the time of day. Bar 79 falls at 570 + 395 =
    // 965 minutes, or 16:05; at bar 80 the integer division adds a day and the remainder returns
    // to 0, giving 09:30 again.
    market.dates[i] = platform::DateTime(45293.0 + i / 80 + (570.0 + 5.0 * (i % 80)) / 1440.0);
  }
  // The day-price functions are compared below with kernels told that the bars are intraday, so
  // the market has to say the same.
  market.barType = kBarIntraday;
  return market;
}

TEST(NodeEvalFuncs, EachFunctionHandsItsKernelTheNodesArguments) {
  // All five numbers differ, so two of them swapped on the way to a kernel would change the
  // result. The last bar also lies before the end of the market, which separates it from the bar
  // count.
  constexpr std::int32_t kBars = 400, kFirst = 120, kLast = 395, kHistory = 110, kShift = 2;
  const MarketData market = IntradayMarket(kBars);
  const PriceBars bars{market.open.items, market.high.items, market.low.items, market.close.items,
                       market.volume.items};
  // The children: series other than the market's, so a function reading the
  // market where it should read a child (or the reverse) shows.
  GPArrayF<double> child, last;
  child.SetSize(kBars);
  last.SetSize(kBars);
  for (std::int32_t i = 0; i < kBars; ++i) {
    // Half the close plus a ripple that repeats every seven bars, so the child is no plain
    // multiple of any market series.
    child[i] = 50.0 + market.close[i] * 0.5 + (i % 7);
    // Bar 0 is one of the bars set to 1.75, which gives a usable band width to functions that read
    // only the first element. Bars 1 and 2 are price-like, so functions reading the whole series
    // get varied data.
    last[i] = i % 3 == 0 ? 1.75 : 50.0 + market.open[i] * 0.5;
  }
  const double* x = child.items;
  const double* y = last.items;
  // Kept different, so that a function passing the second count where the first belongs gives
  // other values than its kernel.
  const std::int32_t n = 9, m = 17;
  // Taken from the last child's first element, since that is where the band functions find their
  // width.
  const double real = 0.4, w = last[0];

  // Pairs a bound function with a direct call of the kernel it should end up in; the name only
  // labels failures.
  struct Case {
    std::string name;
    NodeEvalFunc* function;
    indicator_test::DirectKernel direct;
  };
  // Each lambda spells out the arguments its function is expected to pass: x and y are the first
  // and last child, bars the market's own prices, n and m the counts, w the width. Keltner is the
  // case that needs market bars and a child together. Zero is handed the last bar alone instead of
  // the frame. The lambdas capture locals by reference, so they are valid only inside this test.
  const std::vector<Case> cases{
      {"And", EvalAnd, [&](auto& f, auto o) { return And(f, x, y, o); }},
      {"Or", EvalOr, [&](auto& f, auto o) { return Or(f, x, y, o); }},
      {"Not", EvalNot, [&](auto& f, auto o) { return Not(f, x, o); }},
      {"Equals", EvalEquals, [&](auto& f, auto o) { return Compare(f, Comparison::kEquals, x, y, o); }},
      {"Not Equals", EvalNotEquals, [&](auto& f, auto o) { return Compare(f, Comparison::kNotEquals, x, y, o); }},
      {"Greater Than", EvalGreaterThan,
       [&](auto& f, auto o) { return Compare(f, Comparison::kGreaterThan, x, y, o); }},
      {"Less Than", EvalLessThan, [&](auto& f, auto o) { return Compare(f, Comparison::kLessThan, x, y, o); }},
      {"Greater Than/Equals", EvalGreaterEquals,
       [&](auto& f, auto o) { return Compare(f, Comparison::kGreaterEquals, x, y, o); }},
      {"Less Than/Equals", EvalLessEquals,
       [&](auto& f, auto o) { return Compare(f, Comparison::kLessEquals, x, y, o); }},
      {"Crosses Above", EvalCrossesAbove, [&](auto& f, auto o) { return Crosses(f, Crossing::kAbove, x, y, o); }},
      {"Crosses Below", EvalCrossesBelow, [&](auto& f, auto o) { return Crosses(f, Crossing::kBelow, x, y, o); }},
      {"Minus", EvalMinus, [&](auto& f, auto o) { return Minus(f, x, y, o); }},
      {"AddPrices", EvalAddPrices, [&](auto& f, auto o) { return AddPrices(f, x, y, o); }},
      {"Multiply", EvalMultiply, [&](auto& f, auto o) { return Multiply(f, x, y, o); }},
      {"Absolute Value", EvalAbsValue, [&](auto& f, auto o) { return AbsValue(f, x, o); }},
      {"Open", EvalOpen, [&](auto& f, auto o) { return BarSeries(f, bars, BarField::kOpen, o); }},
      {"High", EvalHigh, [&](auto& f, auto o) { return BarSeries(f, bars, BarField::kHigh, o); }},
      {"Low", EvalLow, [&](auto& f, auto o) { return BarSeries(f, bars, BarField::kLow, o); }},
      {"Close", EvalClose, [&](auto& f, auto o) { return BarSeries(f, bars, BarField::kClose, o); }},
      {"Volume", EvalVolume, [&](auto& f, auto o) { return BarSeries(f, bars, BarField::kVolume, o); }},
      {"Open[N]", EvalOpenN, [&](auto& f, auto o) { return BarSeriesAgo(f, bars, BarField::kOpen, n, o); }},
      {"High[N]", EvalHighN, [&](auto& f, auto o) { return BarSeriesAgo(f, bars, BarField::kHigh, n, o); }},
      {"Low[N]", EvalLowN, [&](auto& f, auto o) { return BarSeriesAgo(f, bars, BarField::kLow, n, o); }},
      {"Close[N]", EvalCloseN, [&](auto& f, auto o) { return BarSeriesAgo(f, bars, BarField::kClose, n, o); }},
      {"Volume[N]", EvalVolumeN, [&](auto& f, auto o) { return BarSeriesAgo(f, bars, BarField::kVolume, n, o); }},
      {"Ticks", EvalTicks,
       [&](auto& f, auto o) { return Ticks(f, market.upVolume.items, market.downVolume.items, o); }},
      {"Zero", EvalZero, [&](auto&, auto o) { return Zero(kLast, o); }},
      {"Time of Day", EvalTimeOfDay, [&](auto& f, auto o) { return TimeOfDay(f, market.dates.items, o); }},
      {"Day of Week", EvalDayOfWeek, [&](auto& f, auto o) { return DayOfWeek(f, market.dates.items, o); }},
      {"Day Open", EvalDayOpen,
       [&](auto& f, auto o) { return DayPrice(f, DayValue::kOpen, market.dates.items, kBarIntraday, bars, o); }},
      {"Day High", EvalDayHigh,
       [&](auto& f, auto o) { return DayPrice(f, DayValue::kHigh, market.dates.items, kBarIntraday, bars, o); }},
      {"Day Low", EvalDayLow,
       [&](auto& f, auto o) { return DayPrice(f, DayValue::kLow, market.dates.items, kBarIntraday, bars, o); }},
      {"Day Close", EvalDayClose,
       [&](auto& f, auto o) { return DayPrice(f, DayValue::kClose, market.dates.items, kBarIntraday, bars, o); }},
      {"Standard Deviation", EvalStdDev, [&](auto& f, auto o) { return StdDev(f, x, n, kShift, o); }},
      {"Bollinger Band", EvalBollinger, [&](auto& f, auto o) { return Bollinger(f, x, n, w, kShift, o); }},
      {"CCI", EvalCCI, [&](auto& f, auto o) { return CCI(f, bars, n, kShift, o); }},
      {"Keltner Channel", EvalKeltner, [&](auto& f, auto o) { return Keltner(f, bars, x, n, w, kShift, o); }},
      {"Adapt Variable MA", EvalAdaptVMA, [&](auto& f, auto o) { return AdaptVMA(f, x, n, m, real, kShift, o); }},
      {"Zero-Lag Trend", EvalZeroLagTrend, [&](auto& f, auto o) { return ZeroLagTrend(f, x, n, kShift, o); }},
      {"Adapt Zero-Lag Trend", EvalAdaptZLT,
       [&](auto& f, auto o) { return AdaptZLT(f, x, n, m, real, kShift, o); }},
      {"Inverse Fisher RSI", EvalInvFisherRSI, [&](auto& f, auto o) { return InvFisherRSI(f, x, n, kShift, o); }},
      {"Inverse Fisher Cycle", EvalInvFisherCycle,
       [&](auto& f, auto o) { return InvFisherCycle(f, x, n, kShift, o); }},
      {"Adapt Inv Fisher RSI", EvalAdaptInvFisherRSI,
       [&](auto& f, auto o) { return AdaptInvFisherRSI(f, x, n, m, real, kShift, o); }},
      {"Adapt Inv Fisher Cycle", EvalAdaptInvFisherCycle,
       [&](auto& f, auto o) { return AdaptInvFisherCycle(f, x, n, m, real, kShift, o); }},
      {"Consecutive Bars Up", EvalConsecBarsUp,
       [&](auto& f, auto o) { return ConsecBars(f, x, BarMove::kUp, kShift, o); }},
      {"Consecutive Bars Down", EvalConsecBarsDown,
       [&](auto& f, auto o) { return ConsecBars(f, x, BarMove::kDown, kShift, o); }},
      {"Congestion Count", EvalCongestionCount, [&](auto& f, auto o) { return CongestionCount(f, bars, kShift, o); }},
      {"Ulcer Index", EvalUlcerIndex, [&](auto& f, auto o) { return UlcerIndex(f, x, n, kShift, o); }},
      {"RocketRSI", EvalRocketRSI, [&](auto& f, auto o) { return RocketRSI(f, x, n, m, kShift, o); }},
      {"Typical Price", EvalTypicalPrice, [&](auto& f, auto o) { return TypicalPrice(f, bars, kShift, o); }},
      {"Pivot Support", EvalPivotSupport,
       [&](auto& f, auto o) { return Pivot(f, bars, PivotSide::kSupport, n, kShift, o); }},
      {"Pivot Resistance", EvalPivotResistance,
       [&](auto& f, auto o) { return Pivot(f, bars, PivotSide::kResistance, n, kShift, o); }},
  };
  // Must carry the same series and numbers that the lambdas captured; otherwise the two sides
  // would differ for reasons that have nothing to do with the functions.
  const indicator_test::NodeCall call{child, last, n, m, kShift, real, market, kFirst, kLast, kHistory};
  for (const Case& e : cases) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectSameAsKernel(e.function, e.direct, call);
  }
}

// The series of a child of the given slot type: lengths and other parameters as
// constants, true/false values, else a price-like series.
GPArrayF<double> ChildSeries(GPValType slot, const MarketData& market, bool second) {
  // Children get the market's length, so an index valid for the market is valid for them too.
  const std::int32_t bars = market.barCount;
  GPArrayF<double> series;
  series.SetSize(bars);
  // Parameter slots are filled along their whole length, so it makes no difference whether a
  // function reads the first element or the one at the current bar.
  for (std::int32_t i = 0; i < bars; ++i) {
    switch (slot) {
      case 0: case 1: series[i] = 14; break;   // look-backs
      case 33: series[i] = 30; break;          // the adaptive look-back's cap
      case 32: series[i] = 0.5; break;         // the adaptive trend parameter
      case 46: series[i] = 2; break;           // a pivot level
      case 17: series[i] = 2.0; break;         // a band width
      case 18: series[i] = 1.0; break;
      // Five bars false, then five true: bars 0 to 4 hold 0 and bars 5 to 9 hold 1, so logic nodes
      // see both values and the changes between them.
      case 11: series[i] = (i / 5) % 2; break;  // true/false
      // A second price child gets the opens instead of the closes. With the same series twice,
      // differences would be zero and comparisons would never change.
      default: series[i] = second ? market.open[i] : market.close[i];
    }
  }
  return series;
}

// One call of a node's function as the evaluator makes it: the children's series
// filled from the slot types, the counts and the real taken from their first elements.
struct NodeCall {
  // Both members are references, so the descriptor and the market must outlive this object.
  const GPNodeDesc& desc;
  const MarketData& market;
  std::vector<GPArrayF<double>> children;
  // Stays empty and stands in for a child the node doesn't have, so a series reference can be
  // passed in every case.
  GPArrayF<double> none;

  NodeCall(const GPNodeDesc& d, const MarketData& m) : NodeCall(d, m, m) {}
  // Over `m`, with the children's series made from `childrenFrom`.
  NodeCall(const GPNodeDesc& d, const MarketData& m, const MarketData& childrenFrom) : desc(d), market(m) {
    // One series for each argument, in slot order; slots after the first ask for the second kind
    // of price series.
    for (std::int32_t slot = 0; slot < desc.arity; ++slot)
      children.push_back(ChildSeries(desc.argTypes[slot], childrenFrom, slot > 0));
  }
  // A slot the node doesn't have counts as 0; otherwise the value at bar 0 stands for the whole
  // series.
  double At0(std::int32_t slot) const { return desc.arity > slot ? children[slot][0] : 0.0; }
  const GPArrayF<double>& First() const { return desc.arity > 0 ? children.front() : none; }
  // A node with one argument has a first child but no last one. With three or four arguments this
  // is the final slot, not the second, and that is how a width in slot 2 reaches a band function.
  const GPArrayF<double>& Last() const { return desc.arity > 1 ? children.back() : none; }

  // Runs the function into `out` (its size and contents left to the caller), with
  // `last` in place of the last child's series when given.
  std::int32_t Run(std::int32_t shift, std::int32_t firstBar, std::int32_t lastBar, std::int32_t history,
                   GPArrayF<double>& out, BuildRetErr& error, const GPArrayF<double>* last = nullptr) const {
    TimerVars timer;
    // Starts at 0 and is local to the call, so nothing can set it while the function runs.
    std::atomic<std::int32_t> stop{0};
    // The first count comes from slot 0 for one argument and from slot 1 otherwise, the second
    // count from slot 2, the real from slot 3. Slots of types 8, 0, 33 and 32 thus pass 14, 30 and
    // 0.5. With two price children the first count is just a price cut to an integer.
    return desc.evalFunc(First(), last != nullptr ? *last : Last(),
                         static_cast<std::int32_t>(desc.arity == 1 ? At0(0) : At0(1)),
                         static_cast<std::int32_t>(desc.arity >= 3 ? At0(2) : 0.0), shift,
                         desc.arity == 4 ? At0(3) : 0.0, market, firstBar, lastBar, history, out,
                         &timer.continueFlag, &stop, error);
  }
};

TEST(NodeEvalFuncs, EveryNodeTypeOfTheTableEvaluatesOverAMarketUnderEveryCodeType) {
  // At 80 bars a day, 600 bars make seven and a half days and bar 150 lies on the second, so
  // day-based functions have an earlier day behind them. The history exceeds the look-backs of 14
  // and the cap of 30 used for the children.
  constexpr std::int32_t kBars = 600, kFirst = 150, kHistory = 150, kShift = 1;
  const MarketData market = IntradayMarket(kBars);
  for (std::int32_t code = 0; code <= 10; ++code) {
    for (GPNodeType type = 0; type <= 78; ++type) {
      SCOPED_TRACE("type " + std::to_string(type) + " code type " + std::to_string(code));
      GPNodeDesc desc;
      // The bar type in the settings is the same as the market's, so the descriptor and the data
      // describe the same kind of bars.
      desc.SetType(type, kCurrentNodeSchema, 1, rules_test::MakeSettings(code, kBarIntraday));
      // Type 45 lacks a function under code type 2 only; the other five lack one under every code
      // type.
      const bool noFunction = type == 27 || type == 28 || type == 29 || type == 30 || type == 35 ||
                              (type == 45 && code == 2);
      // Compares in both directions, so a function that appears where none is expected fails just
      // like a missing one.
      ASSERT_EQ(desc.evalFunc == nullptr, noFunction);
      if (noFunction) continue;
      const NodeCall call(desc, market);
      BuildRetErr error;
      GPArrayF<double> out;
      out.SetSize(kBars);
      ASSERT_EQ(call.Run(kShift, kFirst, kBars - 1, kHistory, out, error), 1);
      EXPECT_EQ(error.code, 0);
      // Starts at element 0, not at the first bar, because the part before the evaluated range
      // must hold finite numbers too.
      for (std::int32_t i = 0; i < kBars; ++i) ASSERT_TRUE(std::isfinite(out[i])) << "element " << i;
    }
  }
}

// The evaluator hands a function storage that still holds an earlier node's
// series and clears only what lies after the last bar: every function must write
// every element up to the last bar, whatever its shift and wherever the first bar.
TEST(NodeEvalFuncs, EveryFunctionWritesEveryElementUpToTheLastBarAndNoneAfter) {
  // Leaves the ten elements 390 to 399 behind the last bar, where a write past the range would
  // show.
  constexpr std::int32_t kBars = 400, kLast = 389;
  // Far outside anything prices or indicator values of this market reach, so finding it again
  // means the element was not written.
  constexpr double kLeftOver = -7.25e77;
  const MarketData market = IntradayMarket(kBars);
  // The frames vary the shift and the room before the first bar. In the last one the history
  // starts at 300 - 20 = 280, so a function has a long stretch of elements before it that still
  // needs writing.
  const struct {
    std::int32_t first, history, shift;
  } frames[] = {{150, 150, 0}, {150, 150, 3}, {120, 110, 7}, {300, 20, 0}};
  for (std::int32_t code = 0; code <= 10; ++code) {
    for (GPNodeType type = 0; type <= 78; ++type) {
      GPNodeDesc desc;
      desc.SetType(type, kCurrentNodeSchema, 1, rules_test::MakeSettings(code, kBarIntraday));
      if (desc.evalFunc == nullptr) continue;
      const NodeCall call(desc, market);
      for (const auto& f : frames) {
        SCOPED_TRACE("type " + std::to_string(type) + " code type " + std::to_string(code) + " first bar " +
                     std::to_string(f.first) + " shift " + std::to_string(f.shift));
        BuildRetErr error;
        GPArrayF<double> out;
        out.SetSize(kBars);
        // Stands for the leftovers of an earlier node; a buffer of zeros would hide a function
        // that forgets its prefix.
        std::fill(out.begin(), out.end(), kLeftOver);
        ASSERT_EQ(call.Run(f.shift, f.first, kLast, f.history, out, error), 1);
        for (std::int32_t i = 0; i <= kLast; ++i) ASSERT_NE(out[i], kLeftOver) << "element " << i;
        // Exact comparison is right here, since an untouched element still holds the very value
        // that was copied in.
        for (std::int32_t i = kLast + 1; i < kBars; ++i) ASSERT_EQ(out[i], kLeftOver) << "element " << i;
      }
    }
  }
}

// A function is called only on a market that holds the series it is listed
// for: each function gives the same values when every other series of the
// market is changed.
TEST(NodeEvalFuncs, EveryFunctionReadsOnlyTheMarketSeriesItIsListedFor) {
  constexpr std::int32_t kBars = 400, kFirst = 150, kHistory = 150, kShift = 1;
  const MarketData market = IntradayMarket(kBars);
  // Links each series to the bit that declares it. Up and down volume share one bit, so they are
  // changed together or not at all.
  const struct {
    std::uint32_t bits;
    GPArrayF<double> MarketData::*series;
  } all[] = {{kReadsOpen, &MarketData::open},         {kReadsHigh, &MarketData::high},
             {kReadsLow, &MarketData::low},           {kReadsClose, &MarketData::close},
             {kReadsVolume, &MarketData::volume},     {kReadsUpDownVolume, &MarketData::upVolume},
             {kReadsUpDownVolume, &MarketData::downVolume}};
  for (std::int32_t code = 0; code <= 10; ++code) {
    for (GPNodeType type = 0; type <= 78; ++type) {
      GPNodeDesc desc;
      desc.SetType(type, kCurrentNodeSchema, 1, rules_test::MakeSettings(code, kBarIntraday));
      if (desc.evalFunc == nullptr) continue;
      SCOPED_TRACE("type " + std::to_string(type) + " code type " + std::to_string(code));
      const std::uint32_t reads = MarketSeriesRead(desc.evalFunc);
      // A copy, so the changes below leave the original market as it was for the first run and for
      // the children.
      MarketData other = market;
      for (const auto& s : all) {
        // A declared series keeps its values. Only the undeclared ones are altered, and reading
        // any of those would show in the output.
        if ((reads & s.bits) != 0) continue;
        GPArrayF<double>& values = other.*s.series;
        // Scaling and shifting alone could go unseen by a function that looks only at direction or
        // relative size, so the sine term also disturbs the moves from bar to bar.
        for (std::int32_t i = 0; i < kBars; ++i) values[i] = 3.0 * values[i] + 7.0 + std::sin(i * 0.37);
      }
      BuildRetErr error;
      GPArrayF<double> out, otherOut;
      out.SetSize(kBars);
      otherOut.SetSize(kBars);
      ASSERT_EQ(NodeCall(desc, market).Run(kShift, kFirst, kBars - 1, kHistory, out, error), 1);
      // The children still come from the original market. Built from the changed one, they would
      // carry its new prices into the function and the test would fail for a function that never
      // reads the market itself.
      ASSERT_EQ(NodeCall(desc, other, market).Run(kShift, kFirst, kBars - 1, kHistory, otherOut, error), 1);
      for (std::int32_t i = 0; i < kBars; ++i) ASSERT_EQ(out[i], otherOut[i]) << "element " << i;
    }
  }
}

}  // namespace

namespace {

// The output of one node's function over `market` with the given scratch lent.
std::vector<double> RunWithScratch(const GPNodeDesc& desc, const MarketData& market,
                                   indicators::KernelScratch& scratch) {
  constexpr std::int32_t kFirst = 150, kHistory = 150, kShift = 1;
  // The scratch is lent for as long as this object lives, so it has to be created before the run
  // and stay until the function returns.
  const indicators::LentKernelScratch lend(&scratch);
  BuildRetErr error;
  GPArrayF<double> out;
  out.SetSize(market.barCount);
  // Gives every element a known value, so two runs can be compared over the full length.
  std::fill(out.begin(), out.end(), 0.0);
  NodeCall(desc, market).Run(kShift, kFirst, market.barCount - 1, kHistory, out, error);
  return std::vector<double>(out.begin(), out.end());
}

}  // namespace

// The work series a kernel borrows from the evaluation's scratch may be left
// uncleared only where the kernel writes before it reads: every function gives
// the same values with fresh scratch and with scratch that every function has
// just left full of another market's values.
TEST(NodeEvalFuncs, ValuesDoNotDependOnWhatTheScratchHeldBefore) {
  const MarketData market = IntradayMarket(400);
  // The same number of bars as the first market, so the work series left behind are as long as
  // those the next run needs.
  MarketData other = IntradayMarket(400);
  for (GPArrayF<double>* s : {&other.open, &other.high, &other.low, &other.close})
    for (std::int32_t i = 0; i < other.barCount; ++i) (*s)[i] = 3.0 * (*s)[i] + 7.0 * std::sin(i * 0.37);
  for (std::int32_t code : {0, 3, 4}) {
    // Collected first because each type is tested against scratch dirtied by all the functions of
    // this code type, not only by those before it in order.
    std::vector<std::pair<GPNodeType, GPNodeDesc>> descs;
    for (GPNodeType type = 0; type <= 78; ++type) {
      GPNodeDesc desc;
      desc.SetType(type, kCurrentNodeSchema, 1, rules_test::MakeSettings(code, kBarIntraday));
      if (desc.evalFunc != nullptr) descs.emplace_back(type, desc);
    }
    for (const auto& [type, desc] : descs) {
      SCOPED_TRACE("type " + std::to_string(type) + " code type " + std::to_string(code));
      // Both are new for each type, so what the used one holds doesn't depend on the types tested
      // earlier.
      indicators::KernelScratch fresh, used;
      const std::vector<double> clean = RunWithScratch(desc, market, fresh);
      // Runs every function, the tested one included, over the other market, so a work series is
      // dirty whichever function borrowed it last. The outputs are of no interest.
      for (const auto& entry : descs) RunWithScratch(entry.second, other, used);
      const std::vector<double> reused = RunWithScratch(desc, market, used);
      ASSERT_EQ(clean.size(), reused.size());
      // Compares bit patterns, which counts a NaN as equal to the same NaN and tells 0.0 from
      // -0.0, unlike a comparison of the numbers.
      for (std::size_t i = 0; i < clean.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(clean[i]), std::bit_cast<std::uint64_t>(reused[i])) << "element " << i;
    }
  }
}

// The evaluator fills only the first element of a constant last child of a
// function that does not read the second series: such a function must give the
// same values whatever the rest of that series holds.
TEST(NodeEvalFuncs, FunctionsNotReadingTheSecondSeriesTakeOnlyItsFirstValue) {
  constexpr std::int32_t kBars = 300, kFirst = 120, kHistory = 120;
  const MarketData market = IntradayMarket(kBars);
  // Counts the types skipped below; the total is checked at the end.
  std::int32_t readers = 0;
  for (std::int32_t code = 0; code <= 10; ++code) {
    for (GPNodeType type = 0; type <= 78; ++type) {
      GPNodeDesc desc;
      desc.SetType(type, kCurrentNodeSchema, 1, rules_test::MakeSettings(code, kBarIntraday));
      // With fewer than two arguments there is no last child whose contents could matter.
      if (desc.evalFunc == nullptr || desc.arity < 2) continue;
      if (ReadsSecondSeries(desc.evalFunc)) {
        ++readers;
        continue;
      }
      SCOPED_TRACE("type " + std::to_string(type) + " code type " + std::to_string(code));
      const NodeCall call(desc, market);
      GPArrayF<double> firstOnly = call.Last();
      // Element 0 keeps its value. From there odd elements hold -1e300 and even ones NaN, so one
      // stray read in a sum or an average would change the result visibly.
      for (std::int32_t i = 1; i < kBars; ++i) firstOnly[i] = i % 2 == 0 ? std::nan("") : -1e300;
      // Swaps only the series argument. The counts and the real still come from the untouched
      // children, so a difference in output can come only from reading the series past its first
      // element.
      const auto run = [&](const GPArrayF<double>& last) {
        BuildRetErr error;
        GPArrayF<double> out;
        out.SetSize(kBars);
        std::fill(out.begin(), out.end(), 0.0);
        call.Run(2, kFirst, kBars - 1, kHistory, out, error, &last);
        return std::vector<double>(out.begin(), out.end());
      };
      const std::vector<double> full = run(call.Last()), partial = run(firstOnly);
      for (std::int32_t i = 0; i < kBars; ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(full[i]), std::bit_cast<std::uint64_t>(partial[i])) << "element " << i;
    }
  }
  // Thirteen functions read both series: And, Or, the six comparisons, the two crossings, Minus,
  // AddPrices and Multiply. Over 11 code types that makes 143. Were more functions declared as
  // readers, they would be skipped above without a check, and this count would catch it.
  EXPECT_EQ(readers, 13 * 11);  // the two-series functions, under every code type
}
