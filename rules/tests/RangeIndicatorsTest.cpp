#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rules/DirectionalIndicators.h"
#include "rules/RangeIndicators.h"
#include "rules/VolumeFlow.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::Output;
using indicator_test::TestMarket;
using Values = std::vector<double>;

TEST(RangeIndicators, SlidingExtremesWarmUpFromTheHistoryStart) {
  EvalRun run;
  Values low = Output(5), high = Output(4);
  ASSERT_EQ(Lowest(run.Frame(2, 4, 2), Values{5, 4, 6, 7, 8}.data(), 3, 0, low), 1);
  EXPECT_EQ(low, (Values{5, 4, 4, 4, 6}));
  // The running maximum starts from the lowest double, so negative values show.
  ASSERT_EQ(Highest(run.Frame(2, 3, 2), Values{-5, -4, -6, -7}.data(), 3, 0, high), 1);
  EXPECT_EQ(high, (Values{-5, -4, -4, -4}));
}

TEST(RangeIndicators, LengthBelowOneCopiesTheInputFromTheHistoryStart) {
  const Values x{4, 2, 7, 1, 9};
  for (const std::int32_t length : {1, 0, -2}) {
    EvalRun run;
    Values low = Output(5), high = Output(5);
    ASSERT_EQ(Lowest(run.Frame(2, 4, 1), x.data(), length, 0, low), 1);
    ASSERT_EQ(Highest(run.Frame(2, 4, 1), x.data(), length, 0, high), 1);
    EXPECT_EQ(low, (Values{0, 2, 7, 1, 9}));
    EXPECT_EQ(high, (Values{0, 2, 7, 1, 9}));
  }
}

TEST(RangeIndicators, TrueRangeReachesBackToAGappedClose) {
  TestMarket m;
  m.open = {10, 13};
  m.high = {11, 14};
  m.low = {9, 12.5};
  m.close = {10, 13};
  m.volume = {1, 1};
  EvalRun run;
  Values out = Output(2);
  ASSERT_EQ(TrueRange(run.Frame(1, 1, 1), m.Bars(), 0, out), 1);
  EXPECT_EQ(out, (Values{0, 4}));  // 14 - previous close 10
}

TEST(RangeIndicators, NinjaTraderAtrOfLengthOneIsTheTrueRange) {
  const TestMarket m = indicator_test::RandomWalkMarket(20);
  EvalRun run;
  Values atr = Output(20), tr = Output(20);
  ASSERT_EQ(ATR_Ninja(run.Frame(3, 19, 3), m.Bars(), 1, 0, atr), 1);
  ASSERT_EQ(TrueRange(run.Frame(3, 19, 3), m.Bars(), 0, tr), 1);
  EXPECT_EQ(atr[0], m.high[0] - m.low[0]);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(atr[i], tr[i]);
}

// Bars from (high, low) pairs, closing mid-range.
TestMarket FromRanges(const std::vector<std::pair<double, double>>& ranges) {
  TestMarket m;
  for (const auto& [high, low] : ranges) {
    m.high.push_back(high);
    m.low.push_back(low);
    m.open.push_back((high + low) / 2);
    m.close.push_back((high + low) / 2);
    m.volume.push_back(100);
  }
  return m;
}

TEST(RangeIndicators, DirectionalMovement) {
  EvalRun run;
  Values plus = Output(3), minus = Output(3), dmi = Output(3);
  // An outside bar (up 2, down 2) has no directional movement.
  const TestMarket outside = FromRanges({{10, 8}, {10, 8}, {12, 6}});
  ASSERT_EQ(DI(run.Frame(2, 2, 2), outside.Bars(), Direction::kPlus, 1, 0, plus), 1);
  ASSERT_EQ(DI(run.Frame(2, 2, 2), outside.Bars(), Direction::kMinus, 1, 0, minus), 1);
  EXPECT_EQ(plus[2], 0.0);
  EXPECT_EQ(minus[2], 0.0);
  // No range at all: no true range, every line 0.
  const TestMarket still = FromRanges({{10, 10}, {10, 10}, {10, 10}});
  ASSERT_EQ(DI(run.Frame(2, 2, 2), still.Bars(), Direction::kMinus, 1, 0, minus), 1);
  EXPECT_EQ(minus[2], 0.0);
  // Only upward movement: the directional index is 100.
  const TestMarket up = FromRanges({{10, 8}, {11, 9}, {12, 10}});
  ASSERT_EQ(DMI(run.Frame(2, 2, 2), up.Bars(), 2, 0, dmi), 1);
  EXPECT_EQ(dmi[2], 100.0);
}

TEST(RangeIndicators, AdxAveragesDirectionalIndexFromTheHistory) {
  // A steady climb: the directional index is 100 on every bar with N bars of
  // movement, so ADX is 100 from the first bar (not DX / N).
  std::vector<std::pair<double, double>> ranges;
  for (int i = 0; i < 40; ++i) ranges.push_back({11.0 + i, 9.0 + i});
  const TestMarket climb = FromRanges(ranges);
  const std::int32_t n = 5, shift = 1, history = n + shift, first = 2 + history;
  EvalRun run;
  Values adx = Output(40), mql = Output(40);
  ASSERT_EQ(ADX(run.Frame(first, 39, history), climb.Bars(), n, shift, adx), 1);
  for (int i = first; i < 40; ++i) EXPECT_DOUBLE_EQ(adx[i], 100.0) << i;
  // MetaTrader's lines start at the history start with 0 (no previous bar) and
  // climb towards 100 from there.
  ASSERT_EQ(ADX_MQL4(run.Frame(first, 39, history), climb.Bars(), n, 0, mql), 1);
  EXPECT_EQ(mql[2], 0.0);
  const double keep = 1.0 - 2.0 / (n + 1);
  EXPECT_DOUBLE_EQ(mql[first], 100.0 * (1.0 - std::pow(keep, first - 2)));
}

TEST(RangeIndicators, VolumeFlow) {
  TestMarket m;
  m.open = {10, 10, 10};
  m.high = {12, 12, 12};
  m.low = {8, 8, 8};
  m.close = {10, 10, 12};
  m.volume = {50, 100, 200};
  EvalRun run;
  Values openClose = Output(3), location = Output(3), same = Output(3);
  ASSERT_EQ(AccumDist(run.Frame(1, 2, 1), m.Bars(), FlowWeight::kOpenClose, 0, openClose), 1);
  EXPECT_EQ(openClose, (Values{0, 0, 100}));  // closing at the open adds nothing
  ASSERT_EQ(AccumDist(run.Frame(1, 2, 1), m.Bars(), FlowWeight::kCloseLocation, 0, location), 1);
  EXPECT_EQ(location, (Values{0, 0, 200}));  // closing at the high adds the volume
  ASSERT_EQ(Chaikin(run.Frame(1, 2, 1), m.Bars(), FlowWeight::kOpenClose, 1.0, 4, 4, 0, same), 1);
  EXPECT_EQ(same, (Values{0, 0, 0}));
}

}  // namespace
