/*
 * These tests build sets of markets in memory and check how a GPMarkets compares, copies, matches
 * and summarises them. Market and MarketSet make the records, and AddBars gives them prices where
 * a method needs bars. A set keeps its markets in `markets` and the used ones as indexes in
 * `included`, and several methods count positions in that second list, so a position and a market
 * index can differ. Series 0 marks a primary market and higher numbers mark secondary series,
 * which the averages and the ideal trades leave out. The last test raises the global stop flag and
 * must lower it again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/tests/DailyBars.h"
#include "platform/Event.h"
#include "results/MetricIds.h"
#include "testsupport/MarketsFixture.h"

namespace {

using platform::DateTime;

using test_support::MarketSet;

// The markets of these tests keep the record's own (unknown) bar type.
MarketData Market(const wchar_t* symbol, std::int32_t used = 1, std::int32_t dataSeries = 0,
                  std::int32_t type = kSymbolFutures) {
  // The braces fill the fixture's record by position, so the values must stay in its field order;
  // `used` comes last there but second in this function.
  return test_support::MakeMarket({symbol, kBarUnknown, 0.0, dataSeries, type, {}, used});
}

// Daily bars from `first`, one a day, closing at the given prices.
void AddBars(MarketData& m, const DateTime& first, const std::vector<double>& closes) {
  for (double c : closes) {
    // `first` is passed unchanged on each round, so the date of a new bar follows from the bars
    // the market already has. The raw close is added by hand, because HasLoadedData looks at that
    // series as well when other bar sizes are tried.
    AddDailyBars(m, {{c, c, c, c}}, first);
    m.rawClose.Add(c);
  }
}

// Date values count days, so one second is 1/86400. Half a second is the limit up to which two
// dates compare equal.
const double kHalfSecond = 0.5 / 86400.0;

TEST(GPMarkets, EqualityComparesSettingsUseDatesAndTheUsedList) {
  EXPECT_TRUE(GPMarkets() == GPMarkets());
  const GPMarkets one = MarketSet({Market(L"ES")});
  GPMarkets unused = one;
  // Changing the flag alone, with the used list left as it was, already makes the sets unequal.
  unused.markets[0].used = 0;
  EXPECT_FALSE(one == unused);
  GPMarkets bars = one;
  AddBars(bars.markets[0], DateTime(2020, 1, 1), {1, 2});  // bars are not compared
  EXPECT_TRUE(one == bars);

  struct Case {
    DateTime a, b;
    bool equal;
  };
  const double day = DateTime(2020, 1, 1).Value();
  // 0.8 of the limit is 0.4 seconds and still equal, 1.2 of it is 0.6 seconds and not. Two null
  // dates match, but two invalid ones do not, even with the same value, so a set with an invalid
  // date is unequal to its own copy.
  const Case cases[] = {
      {DateTime(day), DateTime(day + 0.8 * kHalfSecond), true},
      {DateTime(day), DateTime(day + 1.2 * kHalfSecond), false},
      {DateTime::MakeNull(), DateTime::MakeNull(), true},
      {DateTime(day, DateTime::Invalid), DateTime(day, DateTime::Invalid), false},
  };
  for (const Case& c : cases) {
    GPMarkets a = one, b = one;
    a.startDate = c.a;
    b.startDate = c.b;
    EXPECT_EQ(a == b, c.equal);
    // The start dates are made equal again so that the end dates alone decide the second
    // comparison.
    a.startDate = b.startDate = DateTime(day);
    a.endDate = c.a;
    b.endDate = c.b;
    EXPECT_EQ(a == b, c.equal);
  }
}

TEST(GPMarkets, CopyDefinitionsLeavesOutBarsAndIndicatorValues) {
  GPMarkets set = MarketSet({Market(L"ES"), Market(L"NQ", 0)});
  MarketData& es = set.markets[0];
  AddBars(es, DateTime(2020, 1, 1), {1, 2, 3});
  CustInd indicator;
  indicator.BarValues.Add(4.0);
  es.symbol.CustInds.Add(indicator);
  es.stopRangeMin = 50;
  es.ownStopRange = 1;
  set.startDate = DateTime(2020, 1, 1);
  set.selectedMarket = 1;
  set.idealTradesTotal = 9;

  GPMarkets copy;
  copy.CopyDefinitions(set);
  // The sets are equal although the copy has no bars, because bars take no part in the comparison.
  EXPECT_TRUE(copy == set);
  const MarketData& c = copy.markets[0];
  EXPECT_EQ(c.barCount, 3);  // the counts travel, the bars do not
  EXPECT_EQ(c.close.count, 0);
  ASSERT_EQ(c.symbol.CustInds.count, 1);
  EXPECT_EQ(c.symbol.CustInds[0].BarValues.count, 0);
  EXPECT_EQ(c.stopRangeMin, 50);
  EXPECT_EQ(copy.idealTradesTotal, 9);
  EXPECT_EQ(copy.included.count, 1);

  GPMarkets assigned;
  assigned = set;  // assignment keeps the bars
  EXPECT_EQ(assigned.markets[0].close.count, 3);
  // RemoveAll also resets what refers to the markets: the selection goes to -1 and the start date
  // to null.
  assigned.RemoveAll();
  EXPECT_EQ(assigned.markets.count, 0);
  EXPECT_EQ(assigned.selectedMarket, -1);
  EXPECT_EQ(assigned.startDate.GetStatus(), DateTime::Null);
}

TEST(GPMarkets, UsedMarketsPrimariesSeriesAndSymbols) {
  // The first market is unused, so the used list is {1, 2, 3, 4, 5} and position 0 means
  // markets[1].
  GPMarkets set = MarketSet({Market(L"ES", 0), Market(L"ES"), Market(L"EQ", 1, 0, kSymbolEquityCurve),
                             Market(L"ES", 1, 2), Market(L"NQ", 1, 1), Market(L"ES", 1, 3)});
  EXPECT_EQ(set.GetNumMarkets(), 5);
  EXPECT_EQ(set.GetMarket(0).symbol.Symbol, L"ES");
  EXPECT_EQ(&set.GetMarket(1), &set.markets[2]);
  EXPECT_EQ(set.FirstPrimaryMarket(), 0);
  // For series 0 the answer is the market passed in, here 7, without a search.
  EXPECT_EQ(set.FindMarketForSeries(0, 7), 7);
  // NQ carries series 1 and sits at markets[4]; the result 3 is its position in the used list. A
  // series that no market has gives -1.
  EXPECT_EQ(set.FindMarketForSeries(1, 7), 3);
  EXPECT_EQ(set.FindMarketForSeries(4, 7), -1);
  EXPECT_EQ(set.CountEquityCurves(), 1);
  EXPECT_EQ(set.GetSeriesSymbol(0), L"ES");
  EXPECT_EQ(set.GetSeriesSymbol(1), L"NQ");
  EXPECT_EQ(set.GetSeriesSymbol(9), L"");
}

TEST(GPMarkets, SegmentDates) {
  GPMarkets set;
  set.startDate = DateTime(2020, 1, 1);
  set.endDate = DateTime(2021, 1, 1);
  GPSettings s;
  s.TrainFraction = 0.6;
  s.TestFraction = 0.2;
  const double start = set.startDate.Value();
  struct Case {
    std::int32_t testFirst, segment;
    double from, to;  // days after the start
  };
  // 2020 is a leap year, so the span is 366 days: 0.6 of it is 219.6 and 0.2 is 73.2. TestFirst
  // swaps training and test, and validation begins at 292.8 either way.
  const Case cases[] = {
      {0, kSegmentTraining, 0, 219.6}, {0, kSegmentTest, 219.6, 292.8}, {0, kSegmentValidation, 292.8, 366},
      {1, kSegmentTest, 0, 73.2},      {1, kSegmentTraining, 73.2, 292.8}, {1, kSegmentValidation, 292.8, 366},
  };
  for (const Case& c : cases) {
    s.TestFirst = c.testFirst;
    DateTime from, to;
    set.GetSegmentDates(from, to, c.segment, s);
    EXPECT_EQ(from.GetStatus(), DateTime::Valid);
    EXPECT_NEAR(from.Value() - start, c.from, 1e-9) << c.testFirst << " " << c.segment;
    EXPECT_NEAR(to.Value() - start, c.to, 1e-9) << c.testFirst << " " << c.segment;
  }
  // An unknown segment number makes `from` invalid and leaves `to` as it was, so a caller has to
  // check the status of `from`.
  DateTime from(5.0), to(6.0);
  set.GetSegmentDates(from, to, 3, s);
  EXPECT_EQ(from.GetStatus(), DateTime::Invalid);
  EXPECT_EQ(to.Value(), 6.0);
}

TEST(GPMarkets, UpdateSettingsFromThePrimaryMarkets) {
  struct Case {
    std::int32_t a, b, expected;
  };
  // Daily with weekly gives weekly in either order. An unknown type gives way to a known one, and
  // two unknown types end as tick.
  const Case barTypes[] = {{kBarDaily, kBarWeekly, kBarWeekly}, {kBarWeekly, kBarDaily, kBarWeekly},
                           {kBarIntraday, kBarRange, kBarRange}, {kBarTick, kBarUnknown, kBarTick},
                           {kBarUnknown, kBarUnknown, kBarTick}};
  for (const Case& c : barTypes) {
    GPMarkets set = MarketSet({Market(L"A"), Market(L"B")});
    set.markets[0].barType = c.a;
    set.markets[1].barType = c.b;
    GPSettings s;
    set.UpdateSettings(s);
    EXPECT_EQ(s.BarType, c.expected) << c.a << " " << c.b;
  }

  GPMarkets set = MarketSet({Market(L"A"), Market(L"B"), Market(L"S", 1, 1), Market(L"U", 0)});
  MarketData& a = set.markets[0];
  MarketData& b = set.markets[1];
  a.symbol.TickSize = 0.25;
  a.symbol.PointValue = 50;
  b.symbol.TickSize = 0.01;
  b.symbol.PointValue = 1000;
  set.markets[2].symbol.TickSize = 1.0;  // a secondary series does not count
  a.barSize = 5;
  b.barSize = 15;
  a.costs = 12.5;
  a.symbol.FileName = L"A.txt";
  // 30 December 1899 is day zero of OLE dates, so these values hold a time of day alone.
  a.symbol.SessionStart = DateTime(1899, 12, 30, 9, 30, 0);
  a.symbol.SessionEnd = DateTime(1899, 12, 30, 16, 15, 0);
  b.symbol.SessionStart = DateTime(1899, 12, 30, 8, 30, 0);
  b.symbol.SessionEnd = DateTime(1899, 12, 30, 15, 0, 0);
  a.ownStopRange = 1;
  a.stopRangeMin = 100;
  a.stopRangeMax = 500;
  b.defaultRangeMin = 1;
  b.defaultRangeMax = 2;  // not computed: the settings' range counts
  a.ownTargetRange = 1;
  a.targetRangeMin = 10;
  a.targetRangeMax = 20;
  b.defaultRangeSet = 1;  // computed, and used when the user set no target range
  GPSettings s;
  s.StopSizeMin = 200;
  s.StopSizeMax = 800;
  // Off for the first call, so B has neither its own nor a computed range and the settings' 200 to
  // 800 stand in for it. The stop sizes become (100 + 200) / 2 = 150 and (500 + 800) / 2 = 650.
  b.defaultRangeSet = 0;
  set.UpdateSettings(s);
  EXPECT_EQ(s.TickSize, 0.25);
  EXPECT_EQ(s.PointValue, 50);
  EXPECT_EQ(s.BarSize, 15);
  EXPECT_EQ(s.StopSizeMin, 150);
  EXPECT_EQ(s.StopSizeMax, 650);
  EXPECT_EQ(s.TradingCosts, 12.5);
  EXPECT_EQ(s.DataFileName, L"A.txt");
  EXPECT_EQ(s.SessionStart, DateTime(1899, 12, 30, 9, 30, 0));  // latest start
  EXPECT_EQ(s.SessionEnd, DateTime(1899, 12, 30, 15, 0, 0));    // earliest end

  // Now B's computed range of 1 to 2 replaces the settings' range in the average, which gives (20
  // + 2) / 2 = 11 for the maximum.
  b.defaultRangeSet = 1;
  s.TargetSizeMin = 100;
  s.TargetSizeMax = 1000;
  set.UpdateSettings(s);
  EXPECT_EQ(s.TargetSizeMin, 5.5);  // (10 + 1) / 2
  EXPECT_EQ(s.TargetSizeMax, 11);
  s.UserTargetRange = 1;
  // UpdateSettings writes the averages over the fields it reads, so they are set anew before the
  // call; left at 5.5, the next minimum would be (10 + 5.5) / 2. With UserTargetRange on, the
  // settings' range counts for B instead of the computed one, while A keeps its own.
  s.TargetSizeMin = 100;
  s.TargetSizeMax = 1000;
  set.UpdateSettings(s);
  EXPECT_EQ(s.TargetSizeMin, 55);  // (10 + 100) / 2

  GPMarkets none = MarketSet({Market(L"U", 0)});
  none.markets[0].symbol.SessionStart = DateTime(1899, 12, 30, 7, 0, 0);
  s.StopSizeMin = 3;
  none.UpdateSettings(s);
  EXPECT_EQ(s.StopSizeMin, 3);  // nothing to average
  // Unlike the stop size, the point value is written even with no used market: it falls from the
  // 50 of the earlier calls to 1.0.
  EXPECT_EQ(s.PointValue, 1.0);
  EXPECT_EQ(s.BarType, kBarTick);
  EXPECT_EQ(s.SessionStart, DateTime(1899, 12, 30, 7, 0, 0));  // the first market's, used or not
}

TEST(GPMarkets, ApplyDatesAndComputeTheSpan) {
  GPMarkets set = MarketSet({Market(L"A"), Market(L"B")});
  SymbolData& a = set.markets[0].symbol;
  a.FirstDate = DateTime(2015, 1, 1);
  a.LastDate = DateTime(2019, 1, 1);
  set.markets[1].symbol.FirstDate = DateTime(2015, 1, 1);  // last date null: copied unchanged
  set.startDate = DateTime(2010, 1, 1);
  set.endDate = DateTime(2020, 1, 1);
  // A's own dates narrow the set's: 2010 moves up to 2015, and 2020 back to 2019. B lacks a last
  // date, so its first date is ignored as well and it takes 2010 and 2020.
  set.ApplyStartDate();
  set.ApplyEndDate();
  EXPECT_EQ(set.markets[0].startDate, DateTime(2015, 1, 1));
  EXPECT_EQ(set.markets[0].endDate, DateTime(2019, 1, 1));
  EXPECT_EQ(set.markets[1].startDate, DateTime(2010, 1, 1));
  EXPECT_EQ(set.markets[1].endDate, DateTime(2020, 1, 1));

  // A null start date makes ComputeDateSpan work the span out from the markets: the earliest
  // start, 2012 against 2015, and the latest end, 2020 against 2019.
  set.startDate = DateTime::MakeNull();
  set.markets[1].startDate = DateTime(2012, 1, 1);
  set.ComputeDateSpan();
  EXPECT_EQ(set.startDate, DateTime(2012, 1, 1));
  EXPECT_EQ(set.endDate, DateTime(2020, 1, 1));
  set.markets[1].startDate = DateTime(2011, 1, 1);
  set.ComputeDateSpan();  // both valid: unchanged
  EXPECT_EQ(set.startDate, DateTime(2012, 1, 1));
}

TEST(GPMarkets, LoadedDataIsMatchedAndSettingsCarriedBothWays) {
  const DateTime from(2020, 1, 1), to(2020, 1, 3);
  GPMarkets document = MarketSet({Market(L"ES"), Market(L"NQ", 1, 1)});
  for (MarketData& m : document.markets) {
    m.startDate = from;
    m.endDate = to;
    m.barType = kBarDaily;
  }
  GPSettings settings;
  GPMarkets working;
  // An empty set asks for nothing, so it counts as loaded even in an empty working set.
  EXPECT_TRUE(working.HasLoadedData(GPMarkets(), true, settings));
  EXPECT_FALSE(working.HasLoadedData(document, false, settings));  // symbol missing here

  working = document;
  EXPECT_FALSE(working.HasLoadedData(document, false, settings));  // no bars yet
  for (MarketData& m : working.markets) AddBars(m, from, {1, 2, 3});
  EXPECT_TRUE(working.HasLoadedData(document, false, settings));
  settings.TryBarSizes = 1;
  // Without raw closes the data still serves until the second argument is true while TryBarSizes
  // is on, as the next two checks show.
  working.markets[1].rawClose.RemoveAll();
  EXPECT_TRUE(working.HasLoadedData(document, false, settings));
  EXPECT_FALSE(working.HasLoadedData(document, true, settings));  // other bar sizes need the raw bars
  // Bars belong to one bar size, so even a difference of 0.000001 means they have to be loaded
  // again.
  document.markets[0].barSize = 1e-6;
  EXPECT_FALSE(working.HasLoadedData(document, false, settings));
  document.markets[0].barSize = 0;

  // The document now lists NQ first and changed ES's costs and range.
  GPMarkets reordered = MarketSet({document.markets[1], document.markets[0]});
  reordered.markets[1].costs = 4;
  reordered.markets[1].ownStopRange = 1;
  reordered.selectedMarket = 5;
  working.MatchSettingsFrom(reordered);
  // The working set keeps ES at 0 and NQ at 1 and reorders just its used list to follow the
  // document, so the bars need not move.
  EXPECT_EQ(std::vector<std::int32_t>(working.included.begin(), working.included.end()),
            (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(working.markets[0].costs, 4);
  EXPECT_EQ(working.markets[0].ownStopRange, 1);
  EXPECT_EQ(working.markets[0].close.count, 3);  // bars kept
  // The 5 of the other set is not taken over; it would point past the two markets here.
  EXPECT_EQ(working.selectedMarket, 0);

  working.markets[0].costs = 7;
  working.startDate = from;
  // Position 1 is markets[0] in the working set and markets[1] in the document, both ES. This
  // pairing is right only while the two used lists are in step, as MatchSettingsFrom has just left
  // them.
  reordered.CopySettingsFrom(working);
  EXPECT_EQ(reordered.startDate, from);
  EXPECT_EQ(reordered.markets[1].costs, 7);  // position by position through the used lists

  GPMarkets other = MarketSet({Market(L"GC")});
  // GC is not in the working set. The used list is cut from {1, 0} to the one position that
  // `other` has, and that position keeps its 1.
  working.MatchSettingsFrom(other);  // a market missing here leaves its position as it was
  EXPECT_EQ(std::vector<std::int32_t>(working.included.begin(), working.included.end()),
            (std::vector<std::int32_t>{1}));
  working.included.RemoveAll();
  working.MatchSettingsFrom(other);  // ... and a new position no entry at all
  EXPECT_EQ(working.included.count, 0);
}

TEST(GPMarkets, CustomIndicatorsAreCollectedAndTheirRangesRenumbered) {
  CustInd price, ranged;
  price.CodeStatement = L"Osc(5)";
  ranged.CodeStatement = L"Band(9)";
  ranged.ReturnType = 61;  // custom range of its place in its own list
  GPMarkets set = MarketSet({Market(L"ES"), Market(L"NQ", 1, 1), Market(L"EQ", 1, 2, kSymbolEquityCurve)});
  set.markets[0].symbol.CustInds.Add(price);
  set.markets[0].symbol.CustInds.Add(ranged);
  set.markets[1].symbol.CustInds.Add(price);
  set.markets[1].symbol.CustInds.Add(ranged);
  set.markets[2].symbol.CustInds.Add(price);

  GPSettings s;
  // Two indicators each come from ES and NQ, and the equity curve's is left out. NQ's ranged one
  // moves from position 1 to position 3, so its type goes from 61 to 63, while a type that is no
  // custom range, such as 8, stays.
  set.CollectCustomIndicators(s, 50100);
  ASSERT_EQ(s.CustInds.count, 4);
  const std::int32_t series[] = {0, 0, 1, 1};
  const std::int32_t types[] = {8, 61, 8, 63};
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.CustInds[i].DataSeries, series[i]) << i;
    EXPECT_EQ(s.CustInds[i].ReturnType, types[i]) << i;
  }
  EXPECT_GE(s.BuildSetInd.count, kBuiltInIndicators + 4);

  GPMarkets unused = MarketSet({Market(L"ES", 0)});
  unused.CollectCustomIndicators(s, 50100);
  // The four collected before are cleared even though the set has no used market to replace them.
  EXPECT_EQ(s.CustInds.count, 0);
}

TEST(GPMarkets, EquityCurveBarsInsideTheirDates) {
  GPMarkets set = MarketSet({Market(L"EQ", 1, 0, kSymbolEquityCurve), Market(L"EQ2", 1, 0, kSymbolEquityCurve),
                             Market(L"ES")});
  AddBars(set.markets[0], DateTime(2020, 1, 1), {1, 2, 3, 4, 5});
  set.markets[0].startDate = DateTime(2020, 1, 2);
  set.markets[0].endDate = DateTime(2020, 1, 4);
  AddBars(set.markets[1], DateTime(2020, 1, 1), {1, 2});
  set.markets[1].startDate = DateTime(2021, 1, 1);  // no bar in its range
  set.markets[1].endDate = DateTime(2021, 1, 2);
  AddBars(set.markets[2], DateTime(2020, 1, 1), {1, 2});
  // The first curve counts its bars of 2, 3 and 4 January, both ends included. The second has none
  // inside its dates, and ES is no equity curve.
  EXPECT_EQ(set.CountEquityCurveBars(), 3);
}

TEST(GPMarkets, IdealTradesCountedPerSegmentWhenTheMetricIsUsed) {
  GPMarkets set = MarketSet({Market(L"ES"), Market(L"NQ", 1, 1)});
  const DateTime first(2020, 1, 1);
  // Ten cycles of five bars rising 0.4 a bar, each starting 0.5 below the last:
  // entries on the first two bars of a cycle reach 1.0 before the next cycle.
  std::vector<double> closes;
  // i / 5 is the cycle and i % 5 the bar in it: cycle 0 closes at 20.0, 20.4, 20.8, 21.2 and 21.6,
  // and cycle 1 starts at 19.5.
  for (int i = 0; i < 50; ++i) closes.push_back(20.0 - 0.5 * (i / 5) + 0.4 * (i % 5));
  for (MarketData& m : set.markets) AddBars(m, first, closes);
  set.startDate = first;
  set.endDate = DateTime(first.Value() + 49);
  GPSettings s;
  s.IdealMinProfit = 1.0;
  s.IdealMaxMAE = 0.0;
  GPArrayF<std::int32_t> selected;
  // No metric is selected yet, so the trades are not worked out at all and the used flag stays 0.
  set.ComputeIdealTrades(s, selected);
  EXPECT_EQ(set.idealTradesUsed, 0);
  EXPECT_EQ(set.markets[0].idealTrades.count, 0);

  selected.Add(MetricIdealMatchesPct);
  set.ComputeIdealTrades(s, selected);
  EXPECT_EQ(set.idealTradesUsed, 1);
  // Two entries of a cycle qualify, yet the ten cycles give ten trades, one for each.
  EXPECT_EQ(set.markets[0].idealTrades.count, 10);
  EXPECT_EQ(set.markets[1].idealTrades.count, 0);  // secondary series are not counted
  // 49 days: training to day 29.4 (cycles 0..5), test to 39.2 (6, 7), validation (8, 9).
  EXPECT_EQ(set.idealTradesTraining, 6);
  // Cycle 5 starts on day 25 and cycle 6 on day 30, on either side of 29.4; cycles 7 and 8 start
  // on days 35 and 40, on either side of 39.2.
  EXPECT_EQ(set.idealTradesTest, 2);
  EXPECT_EQ(set.idealTradesValidation, 2);
  EXPECT_EQ(set.idealTradesTotal, 10);

  // This mode switches the count off even though the metric is still selected.
  s.DNNMode = 1;
  set.ComputeIdealTrades(s, selected);
  EXPECT_EQ(set.idealTradesUsed, 0);
}

TEST(GPMarkets, NormalizePricesStopsOnCancel) {
  GPMarkets set = MarketSet({Market(L"ES"), Market(L"NQ", 1, 1)});
  for (MarketData& m : set.markets) AddBars(m, DateTime(2020, 1, 1), {1, 3, 2});
  platform::Event cancel;
  set.NormalizePrices(2, &cancel);
  EXPECT_FALSE(cancel.IsSet());
  EXPECT_EQ(set.markets[0].normalizedClose.count, 3);
  // The secondary series has bars too but gets no normalized closes.
  EXPECT_EQ(set.markets[1].normalizedClose.count, 0);

  GPMarkets stopped = MarketSet({Market(L"ES")});
  AddBars(stopped.markets[0], DateTime(2020, 1, 1), {1, 3, 2});
  // Lowered straight after the call, since the flag is global and would stop later tests.
  // NormalizePrices sets the event itself, which is how a caller learns that the series are
  // missing.
  GlobalStopFlag = 1;
  stopped.NormalizePrices(2, &cancel);
  GlobalStopFlag = 0;
  EXPECT_TRUE(cancel.IsSet());
  EXPECT_EQ(stopped.markets[0].normalizedClose.count, 0);
}

}  // namespace
