#include "rules/IndicatorEvalFuncs.h"

#include <atomic>
#include <span>

#include "data/GPMarkets.h"
#include "results/BuildRetErr.h"
#include "rules/DirectionalIndicators.h"
#include "rules/IndicatorFrame.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"
#include "rules/Stochastics.h"
#include "rules/VolumeFlow.h"

namespace {

using indicators::Direction;
using indicators::EvalFrame;
using indicators::FlowWeight;
using indicators::PriceBars;
using Flag = std::atomic<std::int32_t>;
using Series = GPArrayF<double>;

std::span<double> Output(Series& out) { return {out.items, static_cast<std::size_t>(out.count > 0 ? out.count : 0)}; }

PriceBars BarsOf(const GPPrices& prices) {
  return {prices.open.items, prices.high.items, prices.low.items, prices.close.items, prices.volume.items};
}

// The adapters: every node evaluation function has the same arguments; each
// passes on what its kernel reads.

using SeriesKernel = std::int32_t (*)(const EvalFrame&, const double*, std::int32_t, std::int32_t, std::span<double>);
using MarketKernel = std::int32_t (*)(const EvalFrame&, const PriceBars&, std::int32_t, std::int32_t,
                                      std::span<double>);
using DirectionalKernel = std::int32_t (*)(const EvalFrame&, const PriceBars&, Direction, std::int32_t,
                                           std::int32_t, std::span<double>);

// The first input series and a length.
template <SeriesKernel Kernel>
std::int32_t OnSeries(const Series& x, const Series&, std::int32_t length, std::int32_t, std::int32_t shift, double,
                      const MarketData&, std::int32_t first, std::int32_t last, std::int32_t history, Series& out,
                      const Flag* go, const Flag* stop, BuildRetErr& error) {
  return Kernel(EvalFrame(first, last, history, go, stop, error), x.items, length, shift, Output(out));
}

// The market's close in place of the first input series, and a length.
template <SeriesKernel Kernel>
std::int32_t OnClose(const Series&, const Series&, std::int32_t length, std::int32_t, std::int32_t shift, double,
                     const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history,
                     Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return Kernel(EvalFrame(first, last, history, go, stop, error), market.close.items, length, shift, Output(out));
}

// The market's bars and a length.
template <MarketKernel Kernel>
std::int32_t OnMarket(const Series&, const Series&, std::int32_t length, std::int32_t, std::int32_t shift, double,
                      const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history,
                      Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return Kernel(EvalFrame(first, last, history, go, stop, error), BarsOf(market), length, shift, Output(out));
}

template <DirectionalKernel Kernel, Direction kDirection>
std::int32_t OnDirection(const Series&, const Series&, std::int32_t length, std::int32_t, std::int32_t shift,
                         double, const MarketData& market, std::int32_t first, std::int32_t last,
                         std::int32_t history, Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return Kernel(EvalFrame(first, last, history, go, stop, error), BarsOf(market), kDirection, length, shift,
                Output(out));
}

// Fast and slow lengths over the first input series, or over the close.
template <bool kClose>
std::int32_t Macd(const Series& x, const Series&, std::int32_t fast, std::int32_t slow, std::int32_t shift, double,
                  const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history, Series& out,
                  const Flag* go, const Flag* stop, BuildRetErr& error) {
  return indicators::MACD(EvalFrame(first, last, history, go, stop, error),
                          kClose ? market.close.items : x.items, fast, slow, shift, Output(out));
}

std::int32_t TrueRangeOfMarket(const Series&, const Series&, std::int32_t, std::int32_t, std::int32_t shift, double,
                               const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history,
                               Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return indicators::TrueRange(EvalFrame(first, last, history, go, stop, error), BarsOf(market), shift, Output(out));
}

template <FlowWeight kWeight>
std::int32_t AccumDist(const Series&, const Series&, std::int32_t, std::int32_t, std::int32_t shift, double,
                       const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history,
                       Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return indicators::AccumDist(EvalFrame(first, last, history, go, stop, error), BarsOf(market), kWeight, shift,
                               Output(out));
}

template <FlowWeight kWeight, int kDivisor>
std::int32_t Chaikin(const Series&, const Series&, std::int32_t fast, std::int32_t slow, std::int32_t shift, double,
                     const MarketData& market, std::int32_t first, std::int32_t last, std::int32_t history,
                     Series& out, const Flag* go, const Flag* stop, BuildRetErr& error) {
  return indicators::Chaikin(EvalFrame(first, last, history, go, stop, error), BarsOf(market), kWeight, kDivisor,
                             fast, slow, shift, Output(out));
}

}  // namespace

constinit NodeEvalFunc* const EvalSMA = &OnSeries<indicators::SMA>;
constinit NodeEvalFunc* const EvalEMA = &OnSeries<indicators::EMA>;
constinit NodeEvalFunc* const EvalWMA = &OnSeries<indicators::WMA>;
constinit NodeEvalFunc* const EvalTMA = &OnSeries<indicators::TMA>;
constinit NodeEvalFunc* const EvalMACD = &Macd<false>;
constinit NodeEvalFunc* const EvalMACD_AFL = &Macd<true>;
constinit NodeEvalFunc* const EvalTRIX = &OnSeries<indicators::TRIX>;
constinit NodeEvalFunc* const EvalTRIX_AFL = &OnClose<indicators::TRIX_AFL>;
constinit NodeEvalFunc* const EvalTRIX_Ninja = &OnSeries<indicators::TRIX_Ninja>;

constinit NodeEvalFunc* const EvalMomentum = &OnSeries<indicators::Momentum>;
constinit NodeEvalFunc* const EvalMomentum_MQL4 = &OnSeries<indicators::Momentum_MQL4>;
constinit NodeEvalFunc* const EvalROC = &OnSeries<indicators::ROC>;
constinit NodeEvalFunc* const EvalFastK = &OnMarket<indicators::FastK>;
constinit NodeEvalFunc* const EvalFastD = &OnMarket<indicators::FastD>;
constinit NodeEvalFunc* const EvalFastD_MQL4 = &OnMarket<indicators::FastD_MQL4>;
constinit NodeEvalFunc* const EvalFastD_AFL = &OnMarket<indicators::FastD_AFL>;
constinit NodeEvalFunc* const EvalFastD_Ninja = &OnMarket<indicators::FastD_Ninja>;
constinit NodeEvalFunc* const EvalSlowD = &OnMarket<indicators::SlowD>;
constinit NodeEvalFunc* const EvalSlowD_MQL4 = &OnMarket<indicators::SlowD_MQL4>;
constinit NodeEvalFunc* const EvalSlowD_AFL = &OnMarket<indicators::SlowD_AFL>;
constinit NodeEvalFunc* const EvalSlowD_Ninja = &OnMarket<indicators::SlowD_Ninja>;
constinit NodeEvalFunc* const EvalRSI = &OnSeries<indicators::RSI>;

constinit NodeEvalFunc* const EvalTrueRange = &TrueRangeOfMarket;
constinit NodeEvalFunc* const EvalATR = &OnMarket<indicators::ATR>;
constinit NodeEvalFunc* const EvalATR_Ninja = &OnMarket<indicators::ATR_Ninja>;
constinit NodeEvalFunc* const EvalDIMinus = &OnDirection<indicators::DI, Direction::kMinus>;
constinit NodeEvalFunc* const EvalDIMinus_MQL4 = &OnDirection<indicators::DI_MQL4, Direction::kMinus>;
constinit NodeEvalFunc* const EvalDIPlus = &OnDirection<indicators::DI, Direction::kPlus>;
constinit NodeEvalFunc* const EvalDIPlus_MQL4 = &OnDirection<indicators::DI_MQL4, Direction::kPlus>;
constinit NodeEvalFunc* const EvalDMI = &OnMarket<indicators::DMI>;
constinit NodeEvalFunc* const EvalADX = &OnMarket<indicators::ADX>;
constinit NodeEvalFunc* const EvalADX_MQL4 = &OnMarket<indicators::ADX_MQL4>;
constinit NodeEvalFunc* const EvalLowest = &OnSeries<indicators::Lowest>;
constinit NodeEvalFunc* const EvalHighest = &OnSeries<indicators::Highest>;
constinit NodeEvalFunc* const EvalAccumDist = &AccumDist<FlowWeight::kOpenClose>;
constinit NodeEvalFunc* const EvalAccumDistCLV = &AccumDist<FlowWeight::kCloseLocation>;
constinit NodeEvalFunc* const EvalChaikin = &Chaikin<FlowWeight::kOpenClose, 1>;
constinit NodeEvalFunc* const EvalChaikin_AFL = &Chaikin<FlowWeight::kCloseLocation, 10>;
constinit NodeEvalFunc* const EvalChaikin_Ninja = &Chaikin<FlowWeight::kCloseLocation, 1>;
