// Every kernel against the textbook formula of its indicator, on a few thousand
// random-walk bars, from the first bar (or, where the textbook seeds its average
// differently, after the average has forgotten its seed).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rules/DirectionalIndicators.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"
#include "rules/Stochastics.h"
#include "rules/VolumeFlow.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/TextbookIndicators.h"

namespace {

using namespace indicators;
using indicator_test::Near;
using indicator_test::EvalRun;
using textbook::Series;

// Compares each indicator kernel with a series worked out independently from its formula, bar by
// bar over one random market. The constants fix one evaluation frame, and the case table pairs a
// kernel call with its expected series. The test runs every pair on a fresh run record and
// compares the values within a relative tolerance. The frame and the expected series must agree on
// where history starts, since recursive averages carry their seed into the compared bars.
constexpr std::int32_t kBars = 3000;
constexpr std::int32_t kHistoryStart = 5;
constexpr std::int32_t kHistory = 60;
// Bar 65, the first bar the frame asks for. The start matters this far on: a 26-bar exponential
// average with factor 2/27 still holds (25/27)^60, about 1%, of its seed here.
constexpr std::int32_t kFirst = kHistoryStart + kHistory;
constexpr std::int32_t kLast = kBars - 1;

using Kernel = std::function<std::int32_t(const EvalFrame&, std::span<double>)>;

// One row of the table. The kernel gets a frame and an output span and returns 1 on success; the
// expected series is indexed by market bar, like the output.
struct Case {
  std::string name;
  Kernel kernel;
  Series expected;
  // Elements before this bar are not checked. Lowest and Highest lower it to the history start,
  // bar 5, so they must also fill the bars before the frame's first; ADX raises it to 1000.
  std::int32_t compareFrom = kFirst;
};

// Takes its length from a, so b must be at least as long. The divisor must not be 0.
Series Minus(const Series& a, const Series& b, double divisor = 1.0) {
  Series out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = (a[i] - b[i]) / divisor;
  return out;
}

// All three passes start at the same history bar, so no pass waits for the one before it to fill.
Series TripleEma(const Series& x, std::int32_t n) {
  return textbook::Ema(textbook::Ema(textbook::Ema(x, n, kHistoryStart), n, kHistoryStart), n, kHistoryStart);
}

// change(e, previous) of the triple average from the bar after the history start.
template <class Change>
Series TrixOf(const Series& e, Change change) {
  // Bars up to and including the history start stay empty, because a change needs two averaged
  // bars: the first is bar 6, from bars 6 and 5.
  Series out = textbook::Empty(e.size());
  for (std::size_t i = kHistoryStart + 1; i < e.size(); ++i) out[i] = change(e[i], e[i - 1]);
  return out;
}

// The kernels capture raw pointers into the market's vectors, so the market must outlive the
// returned cases and its vectors must not be resized.
std::vector<Case> Cases(const indicator_test::TestMarket& m) {
  const PriceBars bars = m.Bars();
  const double* close = m.close.data();
  const Series& c = m.close;
  const std::int32_t h = kHistoryStart;

  Series momentum(c.size()), momentumMql(c.size()), roc(c.size());
  // The first ten elements stay 0 for want of a bar ten back; comparison starts well after them. A
  // close going from 80 to 100 gives 20, 125 and 25 for the three series.
  for (std::int32_t i = 10; i < m.Count(); ++i) {
    momentum[i] = c[i] - c[i - 10];
    momentumMql[i] = 100.0 * c[i] / c[i - 10];
    roc[i] = 100.0 * (c[i] - c[i - 10]) / c[i - 10];
  }
  const Series tr = textbook::TrueRange(m, h);
  Series atrWilder = textbook::Empty(c.size());
  // The first bar of history seeds the average with its plain high-low range, using no earlier
  // close.
  double atr = m.high[h] - m.low[h];
  atrWilder[h] = atr;
  // The assignments run right to left: the average moves a fourteenth of the way to the new range,
  // then is stored. From 1.4, a range of 2.8 gives 1.5.
  for (std::int32_t j = h + 1; j < m.Count(); ++j) atrWilder[j] = atr += (tr[j] - atr) / 14.0;
  const auto wilder = textbook::WilderDirectional(m, 14, kFirst);
  // Started at bar 19 instead of 65, to feed the ADX row. By bar 1000 a seed difference shrinking
  // by 13/14 a bar is far below the tolerance.
  const auto adxLines = textbook::WilderDirectional(m, 14, h + 14);
  const auto mt = textbook::MetaTraderDirectional(m, 14, h);
  const Series k = textbook::StochasticK(m, 14, h);
  const Series fastD = textbook::Ema(k, 3, h);
  const Series smaK = textbook::Sma(k, 3, h);
  Series logs(c.size());
  // The logarithm needs positive closes, which the random walk ensures by keeping them at 5 or
  // above.
  for (std::size_t i = 0; i < c.size(); ++i) logs[i] = std::log(c[i]);
  // The flag has to match the weight in the kernel rows: false goes with kOpenClose, true with
  // kCloseLocation.
  const Series ad = textbook::AccumulationDistribution(m, false, h);
  const Series clv = textbook::AccumulationDistribution(m, true, h);

  // A third argument above h marks where the input series itself becomes usable: a 3-bar average
  // of k begun at bar 5 first fills at bar 7, so the second average starts at h + 2. The
  // triangular average of 10 is two averages of 6, the outer from bar 5, where the first inner
  // window fills.
  return {
      {"SMA", [=](auto& f, auto out) { return SMA(f, close, 10, 0, out); }, textbook::Sma(c, 10, 0)},
      {"EMA", [=](auto& f, auto out) { return EMA(f, close, 10, 0, out); }, textbook::Ema(c, 10, h)},
      {"WMA", [=](auto& f, auto out) { return WMA(f, close, 10, 0, out); }, textbook::Wma(c, 10, 0)},
      {"TMA", [=](auto& f, auto out) { return TMA(f, close, 10, 0, out); },
       textbook::Sma(textbook::Sma(c, 6, 0), 6, 5)},
      {"MACD", [=](auto& f, auto out) { return MACD(f, close, 12, 26, 0, out); },
       Minus(textbook::Ema(c, 12, h), textbook::Ema(c, 26, h))},
      {"TRIX", [=](auto& f, auto out) { return TRIX(f, close, 10, 0, out); },
       TrixOf(TripleEma(logs, 10), [](double e, double p) { return 10000.0 * (e - p); })},
      {"TRIX_AFL", [=](auto& f, auto out) { return TRIX_AFL(f, close, 10, 0, out); },
       TrixOf(TripleEma(c, 10), [](double e, double p) { return 1000.0 * (e - p) / e; })},
      {"TRIX_Ninja", [=](auto& f, auto out) { return TRIX_Ninja(f, close, 10, 0, out); },
       TrixOf(TripleEma(c, 10), [](double e, double p) { return 100.0 * (e - p) / e; })},
      {"Momentum", [=](auto& f, auto out) { return Momentum(f, close, 10, 0, out); }, momentum},
      {"Momentum_MQL4", [=](auto& f, auto out) { return Momentum_MQL4(f, close, 10, 0, out); }, momentumMql},
      {"ROC", [=](auto& f, auto out) { return ROC(f, close, 10, 0, out); }, roc},
      {"RSI", [=](auto& f, auto out) { return RSI(f, close, 14, 0, out); }, textbook::WilderRsi(c, 14, kFirst)},
      {"TrueRange", [=](auto& f, auto out) { return TrueRange(f, bars, 0, out); }, tr},
      {"ATR", [=](auto& f, auto out) { return ATR(f, bars, 14, 0, out); }, textbook::Sma(tr, 14, h + 1)},
      {"ATR_Ninja", [=](auto& f, auto out) { return ATR_Ninja(f, bars, 14, 0, out); }, atrWilder},
      {"DI+", [=](auto& f, auto out) { return DI(f, bars, Direction::kPlus, 14, 0, out); }, wilder.plus},
      {"DI-", [=](auto& f, auto out) { return DI(f, bars, Direction::kMinus, 14, 0, out); }, wilder.minus},
      {"DMI", [=](auto& f, auto out) { return DMI(f, bars, 14, 0, out); }, wilder.dx},
      {"ADX", [=](auto& f, auto out) { return ADX(f, bars, 14, 0, out); },
       textbook::WilderAdx(adxLines.dx, 14, h + 14), 1000},
      {"DI+_MQL4", [=](auto& f, auto out) { return DI_MQL4(f, bars, Direction::kPlus, 14, 0, out); }, mt.plus},
      {"DI-_MQL4", [=](auto& f, auto out) { return DI_MQL4(f, bars, Direction::kMinus, 14, 0, out); }, mt.minus},
      {"ADX_MQL4", [=](auto& f, auto out) { return ADX_MQL4(f, bars, 14, 0, out); }, textbook::Ema(mt.dx, 14, h)},
      {"Lowest", [=](auto& f, auto out) { return Lowest(f, close, 20, 0, out); },
       textbook::WindowExtreme(c, 20, h, false), h},
      {"Highest", [=](auto& f, auto out) { return Highest(f, close, 20, 0, out); },
       textbook::WindowExtreme(c, 20, h, true), h},
      {"FastK", [=](auto& f, auto out) { return FastK(f, bars, 14, 0, out); }, k},
      {"FastD", [=](auto& f, auto out) { return FastD(f, bars, 14, 0, out); }, fastD},
      {"SlowD", [=](auto& f, auto out) { return SlowD(f, bars, 14, 0, out); }, textbook::Ema(fastD, 5, h)},
      {"FastD_AFL", [=](auto& f, auto out) { return FastD_AFL(f, bars, 14, 0, out); }, smaK},
      {"FastD_Ninja", [=](auto& f, auto out) { return FastD_Ninja(f, bars, 14, 0, out); }, smaK},
      {"SlowD_AFL", [=](auto& f, auto out) { return SlowD_AFL(f, bars, 14, 0, out); },
       textbook::Sma(smaK, 3, h + 2)},
      {"SlowD_Ninja", [=](auto& f, auto out) { return SlowD_Ninja(f, bars, 14, 0, out); },
       textbook::Sma(smaK, 3, h + 2)},
      {"FastD_MQL4", [=](auto& f, auto out) { return FastD_MQL4(f, bars, 14, 0, out); },
       textbook::SlowedK(m, 14, h)},
      {"SlowD_MQL4", [=](auto& f, auto out) { return SlowD_MQL4(f, bars, 14, 0, out); },
       textbook::Ema(textbook::SlowedK(m, 14, h), 3, h + 2)},
      {"AccumDist", [=](auto& f, auto out) { return AccumDist(f, bars, FlowWeight::kOpenClose, 0, out); }, ad},
      {"AccumDistCLV", [=](auto& f, auto out) { return AccumDist(f, bars, FlowWeight::kCloseLocation, 0, out); },
       clv},
      {"Chaikin", [=](auto& f, auto out) { return Chaikin(f, bars, FlowWeight::kOpenClose, 1.0, 3, 10, 0, out); },
       Minus(textbook::Ema(ad, 3, h), textbook::Ema(ad, 10, h))},
      {"Chaikin_AFL",
       [=](auto& f, auto out) { return Chaikin(f, bars, FlowWeight::kCloseLocation, 10.0, 3, 10, 0, out); },
       Minus(textbook::Ema(clv, 3, h), textbook::Ema(clv, 10, h), 10.0)},
  };
}

TEST(IndicatorTextbook, EveryKernelAgreesWithItsTextbookFormula) {
  const auto market = indicator_test::RandomWalkMarket(kBars);
  for (const Case& c : Cases(market)) {
    SCOPED_TRACE(c.name);
    // A new record and a newly prefilled output for each case keep errors and values of one kernel
    // from reaching the next.
    EvalRun run;
    std::vector<double> out = indicator_test::Output(kBars);
    // A failure here leaves the whole test, so the cases after it do not run, while a wrong value
    // lets the loop go on.
    ASSERT_EQ(c.kernel(run.Frame(kFirst, kLast, kHistory), out), 1);
    EXPECT_EQ(run.error.code, 0);
    int mismatches = 0;
    // Three mismatches end a case, so one wrong kernel does not report thousands of bars.
    for (std::int32_t i = c.compareFrom; i <= kLast && mismatches < 3; ++i) {
      // The tolerance is 1e-9 times the expected size, but at least 1e-9: 200 allows 2e-7. A value
      // that is not a number fails the comparison inside Near and so counts as a mismatch.
      if (!Near(out[i], c.expected[i])) {
        ++mismatches;
        ADD_FAILURE() << "bar " << i << ": " << out[i] << " instead of " << c.expected[i];
      }
    }
  }
}

}  // namespace
