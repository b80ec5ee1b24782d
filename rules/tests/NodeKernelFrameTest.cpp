// The conventions that the price, logic, band, adaptive and pattern kernels share
// with every indicator: indicator index, bar shift, what is written and what not,
// time-out, stop, a refused work series and the history they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "rules/AdaptiveAverages.h"
#include "rules/ArithmeticNodes.h"
#include "rules/BandIndicators.h"
#include "rules/BarPatterns.h"
#include "rules/CalendarNodes.h"
#include "rules/InverseFisher.h"
#include "rules/LogicNodes.h"
#include "rules/PivotPoints.h"
#include "rules/PriceNodes.h"
#include "rules/RocketRSI.h"
#include "rules/UlcerIndex.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/KernelFrameChecks.h"

namespace {

using namespace indicators;

using Kernel = indicator_test::FrameKernel;

enum class Shifting {
  kNone,       // element i holds bar i whatever the shift
  kMoves,      // a shift s moves every value s bars later
  kSeedMoves,  // as kMoves once what starts at the first source bar (a recursion, a
               // count) has forgotten its start
};

struct Entry {
  std::string name;
  std::int32_t index;
  bool allocates;
  Shifting shifting;
  std::int32_t barsBack;  // the history a node needs beyond its shift; -1 where none is given
  Kernel kernel;
};

struct Inputs {
  indicator_test::TestMarket market;
  std::vector<double> other, upVolume, downVolume;
  std::vector<platform::DateTime> stamps;

  explicit Inputs(std::int32_t bars, unsigned seed) : market(indicator_test::RandomWalkMarket(bars, seed)) {
    other = indicator_test::RandomWalkMarket(bars, seed + 1).close;
    for (std::int32_t i = 0; i < bars; ++i) {
      upVolume.push_back(market.volume[i] * 0.4);
      downVolume.push_back(market.volume[i] * 0.6);
      stamps.emplace_back(45000.0 + i / 7.0);
    }
  }
};

std::vector<Entry> Entries(const Inputs& in, std::int32_t n) {
  const PriceBars b = in.market.Bars();
  const double* x = in.market.close.data();
  const double* y = in.other.data();
  const std::int32_t m = n + 5;  // the adaptive look-back's cap
  const auto series = [x, n](auto f) { return [x, n, f](auto& fr, auto s, auto out) { return f(fr, x, n, s, out); }; };
  const auto adaptive = [x, n, m](auto f) {
    return [x, n, m, f](auto& fr, auto s, auto out) { return f(fr, x, n, m, 0.7, s, out); };
  };
  const auto pair = [x, y](auto f) { return [x, y, f](auto& fr, auto, auto out) { return f(fr, x, y, out); }; };
  const auto compare = [x, y](Comparison c) {
    return [x, y, c](auto& fr, auto, auto out) { return Compare(fr, c, x, y, out); };
  };
  const auto day = [&in, b](DayValue v) {
    return [&in, b, v](auto& fr, auto, auto out) { return DayPrice(fr, v, in.stamps.data(), 0, b, out); };
  };
  constexpr auto kNone = Shifting::kNone;
  constexpr auto kMoves = Shifting::kMoves;
  constexpr auto kSeed = Shifting::kSeedMoves;
  const std::int32_t adaptiveBack = std::max(n + 3, m);
  return {
      {"And", 47, false, kNone, -1, pair(And)},
      {"Or", 47, false, kNone, -1, pair(Or)},
      {"Not", 47, false, kNone, -1, [x](auto& f, auto, auto out) { return Not(f, x, out); }},
      {"Equals", 47, false, kNone, -1, compare(Comparison::kEquals)},
      {"Not Equals", 47, false, kNone, -1, compare(Comparison::kNotEquals)},
      {"Less Than", 47, false, kNone, -1, compare(Comparison::kLessThan)},
      {"Crosses Above", 26, false, kNone, -1,
       [x, y](auto& f, auto, auto out) { return Crosses(f, Crossing::kAbove, x, y, out); }},
      {"Minus", 48, false, kNone, -1, pair(Minus)},
      {"Multiply", 48, false, kNone, -1, pair(Multiply)},
      {"Absolute Value", 30, false, kNone, -1, [y](auto& f, auto, auto out) { return AbsValue(f, y, out); }},
      {"Close", 27, false, kNone, -1, [b](auto& f, auto, auto out) { return BarSeries(f, b, BarField::kClose, out); }},
      {"Volume[N]", 23, false, kNone, -1,
       [b, n](auto& f, auto, auto out) { return BarSeriesAgo(f, b, BarField::kVolume, n, out); }},
      {"Ticks", 23, false, kNone, -1,
       [&in](auto& f, auto, auto out) { return Ticks(f, in.upVolume.data(), in.downVolume.data(), out); }},
      {"Time of Day", 29, false, kNone, -1,
       [&in](auto& f, auto, auto out) { return TimeOfDay(f, in.stamps.data(), out); }},
      {"Day of Week", 28, false, kNone, -1,
       [&in](auto& f, auto, auto out) { return DayOfWeek(f, in.stamps.data(), out); }},
      {"Day High", 27, false, kNone, -1, day(DayValue::kHigh)},
      {"Day Close", 27, false, kNone, -1, day(DayValue::kClose)},
      {"Standard Deviation", 18, true, kMoves, n, series(StdDev)},
      {"Bollinger Band", 19, true, kMoves, n,
       [x, n](auto& f, auto s, auto out) { return Bollinger(f, x, n, -2.0, s, out); }},
      {"CCI", 12, true, kMoves, n, [b, n](auto& f, auto s, auto out) { return CCI(f, b, n, s, out); }},
      {"Keltner Channel", 20, true, kMoves, n,
       [b, x, n](auto& f, auto s, auto out) { return Keltner(f, b, x, n, 1.5, s, out); }},
      {"Adapt Variable MA", 31, true, kSeed, adaptiveBack, adaptive(AdaptVMA)},
      {"Zero-Lag Trend", 32, false, kSeed, 2, series(ZeroLagTrend)},
      {"Adapt Zero-Lag Trend", 33, true, kSeed, adaptiveBack, adaptive(AdaptZLT)},
      {"Inverse Fisher RSI", 34, true, kSeed, n + 3, series(InvFisherRSI)},
      {"Inverse Fisher Cycle", 35, true, kSeed, std::max(n, 3), series(InvFisherCycle)},
      {"Adapt Inv Fisher RSI", 36, true, kSeed, adaptiveBack, adaptive(AdaptInvFisherRSI)},
      {"Adapt Inv Fisher Cycle", 37, true, kSeed, adaptiveBack, adaptive(AdaptInvFisherCycle)},
      {"Consecutive Bars Up", 38, false, kSeed, 1,
       [x](auto& f, auto s, auto out) { return ConsecBars(f, x, BarMove::kUp, s, out); }},
      {"Consecutive Bars Down", 38, false, kSeed, 1,
       [x](auto& f, auto s, auto out) { return ConsecBars(f, x, BarMove::kDown, s, out); }},
      {"Congestion Count", 39, false, kSeed, 100, [b](auto& f, auto s, auto out) { return CongestionCount(f, b, s, out); }},
      {"Ulcer Index", 40, false, kMoves, n, series(UlcerIndex)},
      // Its momentum before the first bar reaches N - 1 bars before the history start.
      {"RocketRSI", 41, true, kSeed, -1,
       [x, n](auto& f, auto s, auto out) { return RocketRSI(f, x, n, n / 2 + 1, s, out); }},
      {"Typical Price", 42, false, kMoves, 1, [b](auto& f, auto s, auto out) { return TypicalPrice(f, b, s, out); }},
      {"Pivot Support", 43, false, kMoves, 1,
       [b](auto& f, auto s, auto out) { return Pivot(f, b, PivotSide::kSupport, 2, s, out); }},
      {"Pivot Resistance", 43, false, kMoves, 1,
       [b](auto& f, auto s, auto out) { return Pivot(f, b, PivotSide::kResistance, 3, s, out); }},
  };
}

constexpr std::int32_t kBars = 700;
constexpr std::int32_t kHistoryStart = 3;
constexpr std::int32_t kHistory = 110;
constexpr std::int32_t kFirst = kHistoryStart + kHistory;
constexpr std::int32_t kLast = kBars - 6;  // the last elements lie after the last bar
constexpr indicator_test::KernelBars kRun{kBars, kFirst, kLast, kHistory};

class NodeKernelFrame : public ::testing::Test {
 protected:
  Inputs inputs_{kBars, 31};
  std::vector<Entry> entries_ = Entries(inputs_, 14);
};

TEST_F(NodeKernelFrame, ShiftMovesEveryValueAndNothingAfterTheLastBarIsWritten) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    const bool seedMoves = e.shifting == Shifting::kSeedMoves;
    indicator_test::ExpectShiftMoves(e.kernel, e.index, e.shifting == Shifting::kNone ? 0 : 3,
                                     seedMoves ? kFirst + 300 : kFirst, seedMoves ? 1e-6 : 1e-9, kRun);
  }
}

TEST_F(NodeKernelFrame, TimeOutFailsWithTheIndexAndWritesNoValue) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectTimeOut(e.kernel, e.index, kRun);
  }
}

TEST_F(NodeKernelFrame, StopSucceedsWithoutWritingValues) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectStop(e.kernel, kRun);
  }
}

TEST_F(NodeKernelFrame, RefusedWorkSeriesFailsOutOfMemory) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectRefusedStorage(e.kernel, e.index, e.allocates, kRun);
  }
}

// With the bars of history a genome gives a node (its look-back plus its shift),
// no kernel reads a bar before the history start.
TEST(NodeKernelHistory, NoKernelReadsBeforeTheHistoryStart) {
  constexpr std::int32_t kCount = 260;
  for (const std::int32_t historyStart : {0, 6}) {
    Inputs inputs(kCount, 5);
    for (auto* series : {&inputs.market.open, &inputs.market.high, &inputs.market.low, &inputs.market.close})
      std::fill_n(series->begin(), historyStart, std::numeric_limits<double>::quiet_NaN());
    for (const std::int32_t length : {1, 2, 3, 14}) {
      for (const Entry& e : Entries(inputs, length)) {
        if (e.barsBack < 0) continue;
        for (const std::int32_t shift : {0, 2}) {
          SCOPED_TRACE(e.name + " length " + std::to_string(length) + " shift " + std::to_string(shift));
          indicator_test::ExpectNumbersFromFirstBar(e.kernel, historyStart, e.barsBack + shift, shift, kCount);
        }
      }
    }
  }
}

// With less history than a node's look-back from bar 0 on, the windows reach
// before bar 0 and read zeros there: the values from the first bar on are
// numbers, and under the address sanitizer no kernel reads before the first
// element of a series or of a work series.
TEST(NodeKernelHistory, NoKernelReadsBeforeBarZeroOnShortHistory) {
  constexpr std::int32_t kCount = 60;
  Inputs inputs(kCount, 9);
  for (const std::int32_t length : {3, 14}) {
    for (const Entry& e : Entries(inputs, length)) {
      for (const std::int32_t history : {0, 1, 2}) {
        for (const std::int32_t shift : {0, 2}) {
          if (shift > history) continue;  // a shift always has its bars of history
          SCOPED_TRACE(e.name + " length " + std::to_string(length) + " history " + std::to_string(history) +
                       " shift " + std::to_string(shift));
          indicator_test::ExpectNumbersFromFirstBar(e.kernel, 0, history, shift, kCount);
        }
      }
    }
  }
}

}  // namespace

