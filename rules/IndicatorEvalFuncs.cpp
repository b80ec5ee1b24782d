/*
 * Fits indicator kernels with differing parameter lists to the one function type that nodes are
 * evaluated through. Each small template takes the unpacked node arguments, chooses the kernel's
 * input (the first series, the close or the market's bars) and hands over the frame, the lengths
 * it uses, the shift and the output. EvalAdapter wraps each instance, and its address becomes one
 * of the constants that IndicatorEvalFunction returns. The kernel's result is passed back
 * unchanged, and the templates hold no state.
 */
#include "rules/IndicatorEvalFuncs.h"

#include "rules/DirectionalIndicators.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/NodeEvalArgs.h"
#include "rules/RangeIndicators.h"
#include "rules/Stochastics.h"
#include "rules/VolumeFlow.h"

namespace {

using namespace indicators;
using Args = NodeEvalArgs;

using SeriesKernel = std::int32_t (*)(const EvalFrame&, const double*, std::int32_t, std::int32_t, std::span<double>);
using MarketKernel = std::int32_t (*)(const EvalFrame&, const PriceBars&, std::int32_t, std::int32_t,
                                      std::span<double>);
using DirectionalKernel = std::int32_t (*)(const EvalFrame&, const PriceBars&, Direction, std::int32_t,
                                           std::int32_t, std::span<double>);

// The first input series and a length.
template <SeriesKernel Kernel>
std::int32_t OnSeries(const Args& a) {
  // The kernel is a template argument, so each instance is a separate function with a direct call
  // in it. Only the length n is passed on; m has no effect here.
  return Kernel(a.frame, a.x, a.n, a.shift, a.out);
}

// The market's close in place of the first input series, and a length.
template <SeriesKernel Kernel>
std::int32_t OnClose(const Args& a) {
  // The first input series is never read here, so the node's series child has no influence on the
  // result.
  return Kernel(a.frame, a.market.close.items, a.n, a.shift, a.out);
}

// The market's bars and a length.
template <MarketKernel Kernel>
std::int32_t OnMarket(const Args& a) {
  return Kernel(a.frame, a.Bars(), a.n, a.shift, a.out);
}

// The direction is fixed at compile time, so the plus and minus functions share one kernel and
// differ only in this constant.
template <DirectionalKernel Kernel, Direction kDirection>
std::int32_t OnDirection(const Args& a) {
  return Kernel(a.frame, a.Bars(), kDirection, a.n, a.shift, a.out);
}

// Fast and slow lengths over the first input series, or over the close.
template <bool kClose>
std::int32_t Macd(const Args& a) {
  // Both lengths have the same type, so the order n, then m matters: exchanging them would compile
  // and swap the fast and slow averages.
  return MACD(a.frame, kClose ? a.market.close.items : a.x, a.n, a.m, a.shift, a.out);
}

template <FlowWeight kWeight>
std::int32_t AccumDistOf(const Args& a) {
  // No length is passed, so n and m of the node do not change the output.
  return AccumDist(a.frame, a.Bars(), kWeight, a.shift, a.out);
}

// The weight and the divisor are constants of the instance, while both lengths come from the node.
template <FlowWeight kWeight, int kDivisor>
std::int32_t ChaikinOf(const Args& a) {
  return Chaikin(a.frame, a.Bars(), kWeight, kDivisor, a.n, a.m, a.shift, a.out);
}

}  // namespace

// These constants get external linkage from the extern declarations in the included header; a
// const at namespace scope would otherwise be local to this source. With constinit they are set
// before any dynamic initialisation, so a static table elsewhere may copy them whatever the order
// of start-up.
constinit NodeEvalFunc* const EvalSMA = &EvalAdapter<OnSeries<SMA>>;
constinit NodeEvalFunc* const EvalEMA = &EvalAdapter<OnSeries<EMA>>;
constinit NodeEvalFunc* const EvalWMA = &EvalAdapter<OnSeries<WMA>>;
constinit NodeEvalFunc* const EvalTMA = &EvalAdapter<OnSeries<TMA>>;
constinit NodeEvalFunc* const EvalMACD = &EvalAdapter<Macd<false>>;
constinit NodeEvalFunc* const EvalMACD_AFL = &EvalAdapter<Macd<true>>;
constinit NodeEvalFunc* const EvalTRIX = &EvalAdapter<OnSeries<TRIX>>;
// Differs from EvalTRIX in two ways, the kernel and the input, so a change to OnSeries does not
// reach it.
constinit NodeEvalFunc* const EvalTRIX_AFL = &EvalAdapter<OnClose<TRIX_AFL>>;
constinit NodeEvalFunc* const EvalTRIX_Ninja = &EvalAdapter<OnSeries<TRIX_Ninja>>;

constinit NodeEvalFunc* const EvalMomentum = &EvalAdapter<OnSeries<Momentum>>;
constinit NodeEvalFunc* const EvalMomentum_MQL4 = &EvalAdapter<OnSeries<Momentum_MQL4>>;
constinit NodeEvalFunc* const EvalROC = &EvalAdapter<OnSeries<ROC>>;
constinit NodeEvalFunc* const EvalFastK = &EvalAdapter<OnMarket<FastK>>;
constinit NodeEvalFunc* const EvalFastD = &EvalAdapter<OnMarket<FastD>>;
constinit NodeEvalFunc* const EvalFastD_MQL4 = &EvalAdapter<OnMarket<FastD_MQL4>>;
constinit NodeEvalFunc* const EvalFastD_AFL = &EvalAdapter<OnMarket<FastD_AFL>>;
constinit NodeEvalFunc* const EvalFastD_Ninja = &EvalAdapter<OnMarket<FastD_Ninja>>;
constinit NodeEvalFunc* const EvalSlowD = &EvalAdapter<OnMarket<SlowD>>;
constinit NodeEvalFunc* const EvalSlowD_MQL4 = &EvalAdapter<OnMarket<SlowD_MQL4>>;
constinit NodeEvalFunc* const EvalSlowD_AFL = &EvalAdapter<OnMarket<SlowD_AFL>>;
constinit NodeEvalFunc* const EvalSlowD_Ninja = &EvalAdapter<OnMarket<SlowD_Ninja>>;
constinit NodeEvalFunc* const EvalRSI = &EvalAdapter<OnSeries<RSI>>;

// TrueRange takes no length and so doesn't match MarketKernel; a lambda without captures serves as
// the template argument instead of a further named template.
constinit NodeEvalFunc* const EvalTrueRange =
    &EvalAdapter<[](const Args& a) { return TrueRange(a.frame, a.Bars(), a.shift, a.out); }>;
constinit NodeEvalFunc* const EvalATR = &EvalAdapter<OnMarket<ATR>>;
constinit NodeEvalFunc* const EvalATR_Ninja = &EvalAdapter<OnMarket<ATR_Ninja>>;
constinit NodeEvalFunc* const EvalDIMinus = &EvalAdapter<OnDirection<DI, Direction::kMinus>>;
constinit NodeEvalFunc* const EvalDIMinus_MQL4 = &EvalAdapter<OnDirection<DI_MQL4, Direction::kMinus>>;
constinit NodeEvalFunc* const EvalDIPlus = &EvalAdapter<OnDirection<DI, Direction::kPlus>>;
constinit NodeEvalFunc* const EvalDIPlus_MQL4 = &EvalAdapter<OnDirection<DI_MQL4, Direction::kPlus>>;
constinit NodeEvalFunc* const EvalDMI = &EvalAdapter<OnMarket<DMI>>;
constinit NodeEvalFunc* const EvalADX = &EvalAdapter<OnMarket<ADX>>;
constinit NodeEvalFunc* const EvalADX_MQL4 = &EvalAdapter<OnMarket<ADX_MQL4>>;
constinit NodeEvalFunc* const EvalLowest = &EvalAdapter<OnSeries<Lowest>>;
constinit NodeEvalFunc* const EvalHighest = &EvalAdapter<OnSeries<Highest>>;
// This and the next constant run the same kernel and differ only in the weight given to a bar's
// volume flow.
constinit NodeEvalFunc* const EvalAccumDist = &EvalAdapter<AccumDistOf<FlowWeight::kOpenClose>>;
constinit NodeEvalFunc* const EvalAccumDistCLV = &EvalAdapter<AccumDistOf<FlowWeight::kCloseLocation>>;
constinit NodeEvalFunc* const EvalChaikin = &EvalAdapter<ChaikinOf<FlowWeight::kOpenClose, 1>>;
// Differs from EvalChaikin in both weight and divisor (10 instead of 1), while EvalChaikin_Ninja
// changes the weight alone.
constinit NodeEvalFunc* const EvalChaikin_AFL = &EvalAdapter<ChaikinOf<FlowWeight::kCloseLocation, 10>>;
constinit NodeEvalFunc* const EvalChaikin_Ninja = &EvalAdapter<ChaikinOf<FlowWeight::kCloseLocation, 1>>;
