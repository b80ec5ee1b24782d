// The node evaluation functions: which one each node type gets under each code
// type, and that each hands its kernel the arguments the node's children fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/GPMarkets.h"
#include "rules/DirectionalIndicators.h"
#include "rules/GPNodeDesc.h"
#include "rules/IndicatorEvalFuncs.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/NodeEvalBinding.h"
#include "rules/RangeIndicators.h"
#include "rules/Stochastics.h"
#include "rules/VolumeFlow.h"
#include "rules/tests/EvalFuncChecks.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/TestMarketData.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using namespace indicators;

// One row of the expected assignment: a node type and the function it must get under each group of
// code types. A null entry means that NodeEvalFunction has to return null for that pair.
struct Binding {
  GPNodeType type;
  NodeEvalFunc* standard;  // code types 0, 1, 5, 6, 7, 9, 10 and any other
  NodeEvalFunc* mql4;      // 2
  NodeEvalFunc* afl;       // 3
  NodeEvalFunc* ninja;     // 4, 8
};

// Compares function addresses only; nothing is evaluated here. Whether a function then computes
// the right thing is left to the kernel comparison further down.
TEST(IndicatorEvalBinding, EachCodeTypeGetsItsPlatformsFunction) {
  // Columns differ only where a platform has its own formula. For type 13 only the last column
  // departs from the standard, for type 44 the three platform columns share one function that is
  // not the standard one, and type 45 has no function under code type 2. A change to the binding
  // has to be repeated here in the matching column.
  const std::vector<Binding> bindings{
      {7, EvalSMA, EvalSMA, EvalSMA, EvalSMA},
      {8, EvalEMA, EvalEMA, EvalEMA, EvalEMA},
      {9, EvalROC, EvalROC, EvalROC, EvalROC},
      {10, EvalSlowD, EvalSlowD_MQL4, EvalSlowD_AFL, EvalSlowD_Ninja},
      {11, EvalRSI, EvalRSI, EvalRSI, EvalRSI},
      {12, EvalADX, EvalADX_MQL4, EvalADX, EvalADX},
      {13, EvalATR, EvalATR, EvalATR, EvalATR_Ninja},
      {14, EvalTrueRange, EvalTrueRange, EvalTrueRange, EvalTrueRange},
      {15, EvalLowest, EvalLowest, EvalLowest, EvalLowest},
      {16, EvalHighest, EvalHighest, EvalHighest, EvalHighest},
      {41, EvalDIMinus, EvalDIMinus_MQL4, EvalDIMinus, EvalDIMinus},
      {42, EvalDIPlus, EvalDIPlus_MQL4, EvalDIPlus, EvalDIPlus},
      {43, EvalDMI, EvalDMI, EvalDMI, EvalDMI},
      {44, EvalAccumDist, EvalAccumDistCLV, EvalAccumDistCLV, EvalAccumDistCLV},
      {45, EvalChaikin, nullptr, EvalChaikin_AFL, EvalChaikin_Ninja},
      {46, EvalMomentum, EvalMomentum_MQL4, EvalMomentum, EvalMomentum},
      {47, EvalMACD, EvalMACD, EvalMACD_AFL, EvalMACD},
      {48, EvalFastK, EvalFastK, EvalFastK, EvalFastK},
      {49, EvalFastD, EvalFastD_MQL4, EvalFastD_AFL, EvalFastD_Ninja},
      {57, EvalWMA, EvalWMA, EvalWMA, EvalWMA},
      {58, EvalTMA, EvalTMA, EvalTMA, EvalTMA},
      {59, EvalTRIX, EvalTRIX, EvalTRIX_AFL, EvalTRIX_Ninja},
  };
  for (const Binding& b : bindings) {
    SCOPED_TRACE(b.type);
    // 11 and -1 stand for codes without a group of their own: they must fall through to the
    // standard function instead of giving null.
    for (const std::int32_t code : {0, 1, 5, 6, 7, 9, 10, 11, -1}) EXPECT_EQ(NodeEvalFunction(b.type, code), b.standard);
    EXPECT_EQ(NodeEvalFunction(b.type, 2), b.mql4);
    EXPECT_EQ(NodeEvalFunction(b.type, 3), b.afl);
    EXPECT_EQ(NodeEvalFunction(b.type, 4), b.ninja);
    // Code types 4 and 8 share a column, so both are checked against the same entry.
    EXPECT_EQ(NodeEvalFunction(b.type, 8), b.ninja);
  }
  EXPECT_EQ(NodeEvalFunction(27, 0), nullptr);  // Constant
  EXPECT_EQ(NodeEvalFunction(96, 0), nullptr);  // a custom indicator
}

// Here the function is reached through a descriptor, whose code type comes from the settings
// passed to SetType. Type 49 has a different function in each column and type 12 has its own only
// under code type 2, so a descriptor that ignored the settings would not pass both checks. The
// second call reuses the descriptor and must replace the function set by the first.
TEST(IndicatorEvalBinding, DescriptorsCarryTheFunctionOfTheBuildsCodeType) {
  GPNodeDesc desc;
  desc.SetType(49, kCurrentNodeSchema, 0, rules_test::MakeSettings(3));
  EXPECT_EQ(desc.evalFunc, EvalFastD_AFL);
  desc.SetType(12, kCurrentNodeSchema, 0, rules_test::MakeSettings(2));
  EXPECT_EQ(desc.evalFunc, EvalADX_MQL4);
}

// Runs each evaluation function on one shared set of node arguments and its kernel directly on the
// inputs it is expected to pick from them, then requires the same result. A function that passes
// the wrong series, length or variant therefore differs from its kernel.
TEST(IndicatorEvalFuncs, EachFunctionHandsItsKernelTheNodesArguments) {
  // The history begins at bar 40 - 30 = 10, and its 30 bars cover the longer length plus the
  // shift, 17 + 2 = 19. The last bar, 195, lies before the end of the 200 elements, which leaves
  // some elements behind it.
  constexpr std::int32_t kBars = 200, kFirst = 40, kLast = 195, kHistory = 30, kShift = 2;
  const MarketData market = indicator_test::MarketDataFrom(indicator_test::RandomWalkMarket(kBars, 21));
  // Holds pointers into the arrays of market, so market has to stay alive and keep its size while
  // the cases run.
  const PriceBars bars{market.open.items, market.high.items, market.low.items, market.close.items,
                       market.volume.items};
  // The first child: a series other than the close, so a function reading the
  // close where it should read its child (or the reverse) shows.
  GPArrayF<double> child, last;
  // The other array, last, stays empty: none of the direct kernels below takes a further series.
  child.SetSize(kBars);
  // Scaling and shifting the close would not be enough, because an RSI, for example, is the same
  // for both series then. The i % 7 term adds 1 on six bars and takes away 6 on the seventh, which
  // changes the bar-to-bar moves themselves.
  for (std::int32_t i = 0; i < kBars; ++i) child[i] = 50.0 + market.close[i] * 0.5 + (i % 7);
  const double* x = child.items;
  const double* c = market.close.items;
  // Two different lengths, so a function that swaps them or takes the second for the first gives
  // other values.
  const std::int32_t p = 9, q = 17;

  // Pairs a node function with the kernel call it should amount to. The lambdas capture the locals
  // above by reference, so the cases must not outlive this test.
  struct Case {
    std::string name;
    NodeEvalFunc* function;
    indicator_test::DirectKernel direct;
  };
  // The direct calls spell out which input each function reads: x is the node's child, c the
  // market's close and bars the whole price set. EvalMACD_AFL and EvalTRIX_AFL are expected to use
  // the close and ignore the child, unlike the other MACD and TRIX functions. The Chaikin variants
  // differ in flow weight and in the factor, which is 10 for EvalChaikin_AFL and 1 for the other
  // two.
  const std::vector<Case> cases{
      {"SMA", EvalSMA, [&](auto& f, auto o) { return SMA(f, x, p, kShift, o); }},
      {"EMA", EvalEMA, [&](auto& f, auto o) { return EMA(f, x, p, kShift, o); }},
      {"WMA", EvalWMA, [&](auto& f, auto o) { return WMA(f, x, p, kShift, o); }},
      {"TMA", EvalTMA, [&](auto& f, auto o) { return TMA(f, x, p, kShift, o); }},
      {"MACD", EvalMACD, [&](auto& f, auto o) { return MACD(f, x, p, q, kShift, o); }},
      {"MACD_AFL", EvalMACD_AFL, [&](auto& f, auto o) { return MACD(f, c, p, q, kShift, o); }},
      {"TRIX", EvalTRIX, [&](auto& f, auto o) { return TRIX(f, x, p, kShift, o); }},
      {"TRIX_AFL", EvalTRIX_AFL, [&](auto& f, auto o) { return TRIX_AFL(f, c, p, kShift, o); }},
      {"TRIX_Ninja", EvalTRIX_Ninja, [&](auto& f, auto o) { return TRIX_Ninja(f, x, p, kShift, o); }},
      {"Momentum", EvalMomentum, [&](auto& f, auto o) { return Momentum(f, x, p, kShift, o); }},
      {"Momentum_MQL4", EvalMomentum_MQL4, [&](auto& f, auto o) { return Momentum_MQL4(f, x, p, kShift, o); }},
      {"ROC", EvalROC, [&](auto& f, auto o) { return ROC(f, x, p, kShift, o); }},
      {"RSI", EvalRSI, [&](auto& f, auto o) { return RSI(f, x, p, kShift, o); }},
      {"FastK", EvalFastK, [&](auto& f, auto o) { return FastK(f, bars, p, kShift, o); }},
      {"FastD", EvalFastD, [&](auto& f, auto o) { return FastD(f, bars, p, kShift, o); }},
      {"FastD_MQL4", EvalFastD_MQL4, [&](auto& f, auto o) { return FastD_MQL4(f, bars, p, kShift, o); }},
      {"FastD_AFL", EvalFastD_AFL, [&](auto& f, auto o) { return FastD_AFL(f, bars, p, kShift, o); }},
      {"FastD_Ninja", EvalFastD_Ninja, [&](auto& f, auto o) { return FastD_Ninja(f, bars, p, kShift, o); }},
      {"SlowD", EvalSlowD, [&](auto& f, auto o) { return SlowD(f, bars, p, kShift, o); }},
      {"SlowD_MQL4", EvalSlowD_MQL4, [&](auto& f, auto o) { return SlowD_MQL4(f, bars, p, kShift, o); }},
      {"SlowD_AFL", EvalSlowD_AFL, [&](auto& f, auto o) { return SlowD_AFL(f, bars, p, kShift, o); }},
      {"SlowD_Ninja", EvalSlowD_Ninja, [&](auto& f, auto o) { return SlowD_Ninja(f, bars, p, kShift, o); }},
      {"TrueRange", EvalTrueRange, [&](auto& f, auto o) { return TrueRange(f, bars, kShift, o); }},
      {"ATR", EvalATR, [&](auto& f, auto o) { return ATR(f, bars, p, kShift, o); }},
      {"ATR_Ninja", EvalATR_Ninja, [&](auto& f, auto o) { return ATR_Ninja(f, bars, p, kShift, o); }},
      {"DI-", EvalDIMinus, [&](auto& f, auto o) { return DI(f, bars, Direction::kMinus, p, kShift, o); }},
      {"DI+", EvalDIPlus, [&](auto& f, auto o) { return DI(f, bars, Direction::kPlus, p, kShift, o); }},
      {"DI-_MQL4", EvalDIMinus_MQL4,
       [&](auto& f, auto o) { return DI_MQL4(f, bars, Direction::kMinus, p, kShift, o); }},
      {"DI+_MQL4", EvalDIPlus_MQL4,
       [&](auto& f, auto o) { return DI_MQL4(f, bars, Direction::kPlus, p, kShift, o); }},
      {"DMI", EvalDMI, [&](auto& f, auto o) { return DMI(f, bars, p, kShift, o); }},
      {"ADX", EvalADX, [&](auto& f, auto o) { return ADX(f, bars, p, kShift, o); }},
      {"ADX_MQL4", EvalADX_MQL4, [&](auto& f, auto o) { return ADX_MQL4(f, bars, p, kShift, o); }},
      {"Lowest", EvalLowest, [&](auto& f, auto o) { return Lowest(f, x, p, kShift, o); }},
      {"Highest", EvalHighest, [&](auto& f, auto o) { return Highest(f, x, p, kShift, o); }},
      {"AccumDist", EvalAccumDist,
       [&](auto& f, auto o) { return AccumDist(f, bars, FlowWeight::kOpenClose, kShift, o); }},
      {"AccumDistCLV", EvalAccumDistCLV,
       [&](auto& f, auto o) { return AccumDist(f, bars, FlowWeight::kCloseLocation, kShift, o); }},
      {"Chaikin", EvalChaikin,
       [&](auto& f, auto o) { return Chaikin(f, bars, FlowWeight::kOpenClose, 1.0, p, q, kShift, o); }},
      {"Chaikin_AFL", EvalChaikin_AFL,
       [&](auto& f, auto o) { return Chaikin(f, bars, FlowWeight::kCloseLocation, 10.0, p, q, kShift, o); }},
      {"Chaikin_Ninja", EvalChaikin_Ninja,
       [&](auto& f, auto o) { return Chaikin(f, bars, FlowWeight::kCloseLocation, 1.0, p, q, kShift, o); }},
  };
  // None of the direct kernels takes the 0.5, so a function that let it influence its result would
  // differ from its kernel.
  const indicator_test::NodeCall call{child, last, p, q, kShift, 0.5, market, kFirst, kLast, kHistory};
  for (const Case& e : cases) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectSameAsKernel(e.function, e.direct, call);
  }
}

}  // namespace
