// The conventions every kernel shares: bar shift, what is written and what not,
// time-out, stop and a refused allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Allocation.h"
#include "rules/BandIndicators.h"
#include "rules/BandPatternEvalFuncs.h"
#include "rules/DirectionalIndicators.h"
#include "rules/IndicatorIndices.h"
#include "rules/InverseFisher.h"
#include "rules/MacdTrix.h"
#include "rules/MomentumOscillators.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"
#include "rules/Stochastics.h"
#include "rules/VolumeFlow.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/KernelFrameChecks.h"
#include "rules/tests/TestMarketData.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::kUnwritten;
using indicator_test::Near;

using Kernel = indicator_test::FrameKernel;

struct Entry {
  std::string name;
  std::int32_t index;
  bool needsStorage;  // asks for storage (and fails when it is refused)
  Kernel kernel;
};

std::vector<Entry> Entries(const indicator_test::TestMarket& m, std::int32_t n = 14) {
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  const auto series = [x, n](auto f) { return [x, n, f](auto& fr, auto s, auto out) { return f(fr, x, n, s, out); }; };
  const auto market = [b, n](auto f) { return [b, n, f](auto& fr, auto s, auto out) { return f(fr, b, n, s, out); }; };
  return {
      {"SMA", kIndexSMA, false, series(SMA)},
      {"EMA", kIndexEMA, false, series(EMA)},
      {"WMA", kIndexWMA, false, series(WMA)},
      {"TMA", kIndexTMA, true, series(TMA)},
      {"MACD", kIndexMACD, false, [x, n](auto& f, auto s, auto out) { return MACD(f, x, n, 2 * n, s, out); }},
      {"TRIX", kIndexTRIX, false, series(TRIX)},
      {"TRIX_AFL", kIndexTRIX, false, series(TRIX_AFL)},
      {"TRIX_Ninja", kIndexTRIX, false, series(TRIX_Ninja)},
      {"Momentum", kIndexMomentum, false, series(Momentum)},
      {"Momentum_MQL4", kIndexMomentum, false, series(Momentum_MQL4)},
      {"ROC", kIndexROC, false, series(ROC)},
      {"RSI", kIndexRSI, false, series(RSI)},
      {"FastK", kIndexFastK, false, market(FastK)},
      {"FastD", kIndexFastD, false, market(FastD)},
      {"FastD_MQL4", kIndexFastD, false, market(FastD_MQL4)},
      {"FastD_AFL", kIndexFastD, false, market(FastD_AFL)},
      {"FastD_Ninja", kIndexFastD, false, market(FastD_Ninja)},
      {"SlowD", kIndexSlowD, false, market(SlowD)},
      {"SlowD_MQL4", kIndexSlowD, false, market(SlowD_MQL4)},
      {"SlowD_AFL", kIndexSlowD, false, market(SlowD_AFL)},
      {"SlowD_Ninja", kIndexSlowD, false, market(SlowD_Ninja)},
      {"TrueRange", kIndexTrueRange, false, [b](auto& f, auto s, auto out) { return TrueRange(f, b, s, out); }},
      {"ATR", kIndexATR, true, market(ATR)},
      {"ATR_Ninja", kIndexATR, false, market(ATR_Ninja)},
      {"DI-", kIndexDI, false,
       [b, n](auto& f, auto s, auto out) { return DI(f, b, Direction::kMinus, n, s, out); }},
      {"DI+_MQL4", kIndexDI, false,
       [b, n](auto& f, auto s, auto out) { return DI_MQL4(f, b, Direction::kPlus, n, s, out); }},
      {"DMI", kIndexDMI, false, market(DMI)},
      {"ADX", kIndexADX, false, market(ADX)},
      {"ADX_MQL4", kIndexADX, false, market(ADX_MQL4)},
      {"Lowest", kIndexLowest, false, series(Lowest)},
      {"Highest", kIndexHighest, false, series(Highest)},
      {"AccumDist", kIndexAccumDist, false,
       [b](auto& f, auto s, auto out) { return AccumDist(f, b, FlowWeight::kCloseLocation, s, out); }},
      {"Chaikin", kIndexChaikin, false,
       [b, n](auto& f, auto s, auto out) { return Chaikin(f, b, FlowWeight::kOpenClose, 10.0, 3, n, s, out); }},
  };
}

constexpr std::int32_t kBars = 400;
constexpr std::int32_t kHistoryStart = 3;
constexpr std::int32_t kHistory = 40;
constexpr std::int32_t kFirst = kHistoryStart + kHistory;
constexpr std::int32_t kLast = kBars - 6;  // the last elements lie after the last bar
constexpr indicator_test::KernelBars kRun{kBars, kFirst, kLast, kHistory};

class IndicatorFrame : public ::testing::Test {
 protected:
  indicator_test::TestMarket market_ = indicator_test::RandomWalkMarket(kBars, 11);
  std::vector<Entry> entries_ = Entries(market_);
};

TEST_F(IndicatorFrame, ShiftMovesEveryValueAndNothingAfterTheLastBarIsWritten) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    // RSI and the Wilder lines seed at the first source bar, so a shift moves
    // their seed too; their values agree once the seed is forgotten.
    const bool seedMoves = e.name == "RSI" || e.name == "DI-" || e.name == "DMI";
    const std::vector<double> moved = indicator_test::ExpectShiftMoves(
        e.kernel, e.index, 3, seedMoves ? kFirst + 300 : kFirst, seedMoves ? 1e-6 : 1e-9, kRun);
    for (std::int32_t i = 0; i < kHistoryStart; ++i) ASSERT_EQ(moved[i], 0.0) << "element " << i;
  }
}

TEST_F(IndicatorFrame, TimeOutFailsWithTheIndexOfTheOutermostIndicatorAndWritesNoValue) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectTimeOut(e.kernel, e.index, kRun);
  }
}

TEST_F(IndicatorFrame, StopSucceedsWithoutWritingValues) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectStop(e.kernel, kRun);
  }
}

TEST_F(IndicatorFrame, RefusedStorageFailsOutOfMemory) {
  for (const Entry& e : entries_) {
    SCOPED_TRACE(e.name);
    indicator_test::ExpectRefusedStorage(e.kernel, e.index, e.needsStorage, kRun);
  }
}

// With the bars of history the genome gives a node (its length plus its shift),
// no kernel reads a bar before the history start.
TEST(IndicatorFrameHistory, NoKernelReadsBeforeTheHistoryStart) {
  for (const std::int32_t historyStart : {0, 6}) {
    indicator_test::TestMarket market = indicator_test::RandomWalkMarket(120, 5);
    for (auto* series : {&market.open, &market.high, &market.low, &market.close, &market.volume})
      std::fill_n(series->begin(), historyStart, std::numeric_limits<double>::quiet_NaN());
    for (const std::int32_t length : {1, 2, 3, 14}) {
      for (const Entry& e : Entries(market, length)) {
        if (e.index == kIndexTRIX && e.name == "TRIX") continue;  // rejects a market with such bars
        for (const std::int32_t shift : {0, 2}) {
          SCOPED_TRACE(e.name + " length " + std::to_string(length) + " shift " + std::to_string(shift));
          indicator_test::ExpectNumbersFromFirstBar(e.kernel, historyStart, length + shift, shift, 120);
        }
      }
    }
  }
}

// With less history than a node's look-back from bar 0 on, the windows reach
// before bar 0 and read zeros there: the values from the first bar on are
// numbers, and under the address sanitizer no kernel reads before the first
// element of a series or of a work series.
TEST(IndicatorFrameShortHistory, NoKernelReadsBeforeBarZero) {
  const indicator_test::TestMarket market = indicator_test::RandomWalkMarket(60, 9);
  for (const std::int32_t length : {3, 14}) {
    for (const Entry& e : Entries(market, length)) {
      for (const std::int32_t history : {0, 1, 2}) {
        for (const std::int32_t shift : {0, 2}) {
          if (shift > history) continue;  // a shift always has its bars of history
          SCOPED_TRACE(e.name + " length " + std::to_string(length) + " history " + std::to_string(history) +
                       " shift " + std::to_string(shift));
          indicator_test::ExpectNumbersFromFirstBar(e.kernel, 0, history, shift, 60);
        }
      }
    }
  }
}

TEST(IndicatorFrameWorkSeries, HoldsLastBarPlusOneElementsOrFailsOutOfMemory) {
  EvalRun run;
  WorkSeries granted, second, refused;
  ASSERT_TRUE(AllocateAll(run.Frame(5, 9, 2), kIndexMACD, granted, second));
  EXPECT_EQ(granted.Span().size(), 10u);
  {
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    EXPECT_FALSE(refused.Allocate(run.Frame(5, 9, 2), kIndexTRIX));
  }
  EXPECT_EQ(run.error.code, kErrOutOfMemory);
  EXPECT_EQ(run.error.indicatorIndex, kIndexTRIX);
}

TEST(IndicatorFrameWorkSeries, KernelsWithScratchGiveTheSameSeriesAndAllocateOnlyOnce) {
  const indicator_test::TestMarket m = indicator_test::RandomWalkMarket(600);
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  using Call = std::function<std::int32_t(const EvalFrame&, std::span<double>)>;
  const Call kernels[] = {
      [&](const EvalFrame& f, std::span<double> o) { return CCI(f, b, 14, 0, o); },
      [&](const EvalFrame& f, std::span<double> o) { return Keltner(f, b, x, 14, 1.5, 1, o); },
      [&](const EvalFrame& f, std::span<double> o) { return InvFisherRSI(f, x, 14, 0, o); },
  };
  KernelScratch scratch;
  for (const Call& kernel : kernels) {
    EvalRun run;
    std::vector<double> alone = indicator_test::Output(600), reused = indicator_test::Output(600);
    ASSERT_EQ(kernel(run.Frame(100, 599, 100), alone), 1);
    ASSERT_EQ(kernel(run.Frame(100, 599, 100).WithScratch(&scratch), reused), 1);  // the scratch grows here
    std::int64_t requests = 0;
    {
      platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
        ++requests;
        return false;
      });
      ASSERT_EQ(kernel(run.Frame(100, 599, 100).WithScratch(&scratch), reused), 1);
    }
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(reused, alone);
  }
}

TEST(IndicatorFrameFlags, NullFlagsMeanGoOn) {
  BuildRetErr error;
  const EvalFrame frame(2, 3, 1, nullptr, nullptr, error);
  EXPECT_TRUE(frame.Continuing());
  EXPECT_FALSE(frame.Stopped());
  const std::vector<double> x{1, 2, 3, 4};
  std::vector<double> out(4, kUnwritten);
  EXPECT_EQ(SMA(frame, x.data(), 2, 0, out), 1);
  EXPECT_EQ(out, (std::vector<double>{0, 0, 2.5, 3.5}));
}

// A look-back longer than the bars before the first bar reads zeros before bar 0,
// whatever memory lies before the series: SMA(10) from bar 1 is the same on every
// evaluation, however the storage before the input was last used.
TEST(IndicatorFrameShortHistory, WindowReadsZerosBeforeBarZero) {
  constexpr std::int32_t kBefore = 16;
  std::vector<double> block(kBefore + 20);
  double* x = block.data() + kBefore;
  for (std::int32_t i = 0; i < 20; ++i) x[i] = i + 1.0;
  const double dirt[] = {0.0, 7.5, std::numeric_limits<double>::quiet_NaN()};
  std::vector<std::vector<double>> outputs;
  for (const double d : dirt) {
    std::fill_n(block.data(), kBefore, d);  // what another node left there
    EvalRun run;
    std::vector<double> sma = indicator_test::Output(20), wma = indicator_test::Output(20);
    ASSERT_EQ(SMA(run.Frame(1, 19, 1), x, 10, 0, sma), 1);
    ASSERT_EQ(WMA(run.Frame(1, 19, 1), x, 3, 1, wma), 1);
    EXPECT_EQ(sma[0], 0.0);
    EXPECT_TRUE(Near(sma[1], 0.3)) << sma[1];  // (2 + 1) / 10
    EXPECT_TRUE(Near(sma[9], 5.5)) << sma[9];  // bars 0..9
    EXPECT_TRUE(Near(sma[10], 6.5)) << sma[10];  // bars 1..10
    EXPECT_TRUE(Near(wma[1], 0.5)) << wma[1];  // source bar 0: 3 x 1 / 6
    outputs.push_back(sma);
    outputs.push_back(wma);
  }
  for (std::size_t k = 2; k < outputs.size(); ++k) EXPECT_EQ(outputs[k], outputs[k % 2]);
}

// CCI's deviation window before bar 0 counts the sums there as 0, like its mean,
// and reads nothing before the work series.
TEST(IndicatorFrameShortHistory, CciDeviationCountsZerosBeforeBarZero) {
  const indicator_test::TestMarket m = indicator_test::RandomWalkMarket(20);
  const PriceBars b = m.Bars();
  EvalRun run;
  std::vector<double> cci = indicator_test::Output(20);
  ASSERT_EQ(CCI(run.Frame(1, 19, 1), b, 3, 0, cci), 1);
  const double t0 = b.high[0] + b.low[0] + b.close[0], t1 = b.high[1] + b.low[1] + b.close[1];
  const double mean = (t1 + t0) / 3.0;
  const double d = (std::fabs(t1 - mean) + std::fabs(t0 - mean) + std::fabs(0.0 - mean)) / 3.0;
  EXPECT_TRUE(Near(cci[1], (t1 - mean) / (0.015 * d))) << cci[1];
}

// A kernel that borrows the scratch after another kernel has filled it gives the
// same series as with fresh storage.
TEST(IndicatorFrameWorkSeries, DirtiedScratchGivesTheSameSeries) {
  const indicator_test::TestMarket m = indicator_test::RandomWalkMarket(300);
  const PriceBars b = m.Bars();
  const double* x = m.close.data();
  using Call = std::function<std::int32_t(const EvalFrame&, std::span<double>)>;
  const Call kernels[] = {
      [&](const EvalFrame& f, std::span<double> o) { return CCI(f, b, 14, 0, o); },
      [&](const EvalFrame& f, std::span<double> o) { return Keltner(f, b, x, 14, 1.5, 1, o); },
      [&](const EvalFrame& f, std::span<double> o) { return StdDev(f, x, 14, 0, o); },
      [&](const EvalFrame& f, std::span<double> o) { return InvFisherRSI(f, x, 14, 0, o); },
  };
  KernelScratch scratch;
  for (const std::int32_t first : {20, 40}) {
    for (const Call& kernel : kernels) {
      EvalRun run;
      std::vector<double> alone = indicator_test::Output(300);
      ASSERT_EQ(kernel(run.Frame(first, 299, first), alone), 1);
      for (const double dirt : {1e300, std::numeric_limits<double>::quiet_NaN()}) {
        {
          const EvalFrame other = run.Frame(first, 299, first).WithScratch(&scratch);
          WorkSeries a, c;
          ASSERT_TRUE(AllocateAll(other, 0, a, c));
          std::fill(a.Span().begin(), a.Span().end(), dirt);
          std::fill(c.Span().begin(), c.Span().end(), dirt);
        }
        std::vector<double> reused = indicator_test::Output(300);
        ASSERT_EQ(kernel(run.Frame(first, 299, first).WithScratch(&scratch), reused), 1);
        for (std::size_t i = 0; i < reused.size(); ++i)
          ASSERT_TRUE(reused[i] == alone[i] || (std::isnan(reused[i]) && std::isnan(alone[i])))
              << "first bar " << first << ", element " << i << ": " << reused[i] << " vs " << alone[i];
      }
    }
  }
}

// A node evaluation function run while a workspace's scratch is lent to the
// thread takes its work series from it: after the first call it asks for no storage.
TEST(IndicatorFrameWorkSeries, NodeFunctionsUseTheLentScratch) {
  const MarketData market = indicator_test::MarketDataFrom(indicator_test::RandomWalkMarket(400));
  GPArrayF<double> none, out, again;
  out.SetSize(400);
  again.SetSize(400);
  BuildRetErr error;
  KernelScratch scratch;
  EXPECT_EQ(LentKernelScratch::Current(), nullptr);
  {
    const LentKernelScratch lend(&scratch);
    EXPECT_EQ(LentKernelScratch::Current(), &scratch);
    ASSERT_EQ(EvalCCI(none, none, 14, 0, 0, 0.0, market, 50, 399, 50, out, nullptr, nullptr, error), 1);
    std::int64_t requests = 0;
    {
      platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
        ++requests;
        return false;
      });
      ASSERT_EQ(EvalCCI(none, none, 14, 0, 0, 0.0, market, 50, 399, 50, again, nullptr, nullptr, error), 1);
    }
    EXPECT_EQ(requests, 0);
  }
  EXPECT_EQ(LentKernelScratch::Current(), nullptr);
  for (std::int32_t i = 0; i < 400; ++i) ASSERT_EQ(again[i], out[i]) << i;
}

}  // namespace
