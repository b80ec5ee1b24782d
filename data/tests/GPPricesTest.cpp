/*
 * Checks how a price series orders the four prices inside a bar, finds bars by date, and resets,
 * copies and compares itself. Most cases build a small series from OHLC rows, change a field or a
 * series count, and call the method under test. GetIntrabarPath and FillIntrabarPath are held to
 * the same output, with IntrabarPathBars giving the bars for which the two must agree. The date
 * search is checked against plain scans that use the dates' own comparison operators.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "data/GPPrices.h"
#include "data/tests/DailyBars.h"

namespace {

using platform::DateTime;

// The date lookups below rely on the second and third rows being dated midnight on 2020-01-02 and
// 2020-01-03.
GPPrices WithBars(const std::vector<OHLC>& bars) { return DailyBars(bars); }

// Type 6 has the name "Unknown", while numbers outside the range, here 7 and -1, give an empty
// string instead.
TEST(GPPrices, BarTypeNames) {
  EXPECT_EQ(BarTypeName(0), L"Intraday");
  EXPECT_EQ(BarTypeName(6), L"Unknown");
  EXPECT_EQ(BarTypeName(7), L"");
  EXPECT_EQ(BarTypeName(-1), L"");
}

TEST(GPPrices, IntrabarPathVisitsTheNearerExtremeFirst) {
  struct Case {
    double o, h, l;
    double second, third;
  };
  // From open 10, the bar 12/9 is 2 from the high and 1 from the low, so the low comes first. The
  // bar 11/9 is a tie and also goes low first. The bar 11/8 is 1 from the high and 2 from the low,
  // so the high comes first.
  for (const Case c : {Case{10, 12, 9, 9, 12}, Case{10, 11, 9, 9, 11}, Case{10, 11, 8, 11, 8}}) {
    const GPPrices p = WithBars({{c.o, c.h, c.l, 10.5}});
    double out[4] = {};
    p.GetIntrabarPath(0, out);
    EXPECT_EQ(out[0], c.o);
    EXPECT_EQ(out[1], c.second);
    EXPECT_EQ(out[2], c.third);
    EXPECT_EQ(out[3], 10.5);
  }
}

// The order's edges: a gap (H - O) - (O - L) within the tolerance is a tie (low first), one of
// the tolerance itself is not; a NaN gap goes high first; the extremes are
// written bit for bit, signed zeros and bars whose high lies below the low
// included.
TEST(GPPrices, IntrabarPathOrderAtItsEdges) {
  // A power of two keeps the sums exact: 9 - kTol and 11 + kTol are representable, so the gap is
  // the tolerance itself and no rounding blurs the edge.
  constexpr double kTol = 1.1920928955078125e-7;  // 2^-23
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double o, h, l;
    bool lowFirst;
  };
  // Two outcomes are less obvious. With both extremes infinite the gap is infinity minus infinity,
  // a NaN, so the high goes first. With high 9 below low 12 and open 10, the distances are -1 and
  // -2, the gap is +1, and the low goes first.
  const Case cases[] = {
      {"no gap", 10, 11, 9, true},
      {"gap of half the tolerance below", 10, 11, 9 - kTol / 2, true},
      {"gap of the tolerance below", 10, 11, 9 - kTol, false},
      {"gap of twice the tolerance below", 10, 11, 9 - 2 * kTol, false},
      {"gap of the tolerance above", 10, 11 + kTol, 9, true},
      {"open NaN", kNaN, 11, 9, false},
      {"high NaN", 10, kNaN, 9, false},
      {"high infinite", 10, kInf, 9, true},
      {"low infinite", 10, 11, -kInf, false},
      {"both infinite", 10, kInf, -kInf, false},
      {"zeros, low negative", 0.0, 0.0, -0.0, true},
      {"zeros, high negative", -0.0, -0.0, 0.0, true},
      {"high below low", 10, 9, 12, true},
      {"high below low, high nearer", 10, 9, 9.5, false},
  };
  // Comparing bit patterns is stricter than ==, which takes 0.0 and -0.0 as equal and fails for a
  // NaN against itself.
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPPrices p = WithBars({{c.o, c.h, c.l, 10.5}});
    double out[4] = {};
    p.FillIntrabarPath(0, out);
    EXPECT_EQ(bits(out[0]), bits(c.o));
    EXPECT_EQ(bits(out[1]), bits(c.lowFirst ? c.l : c.h));
    EXPECT_EQ(bits(out[2]), bits(c.lowFirst ? c.h : c.l));
    EXPECT_EQ(out[3], 10.5);
  }
}

// The -1 entries are a marker no price here equals, so a write to the output shows. One bar
// exists, so index 1 is just past the end, and a custom indicator has no path even at bar 0.
TEST(GPPrices, IntrabarPathLeavesOutputAloneWhereThereIsNoBar) {
  GPPrices p = WithBars({{10, 12, 9, 11}});
  double out[4] = {-1, -1, -1, -1};
  p.GetIntrabarPath(1, out);
  p.GetIntrabarPath(-1, out);
  p.symbol.SymbolType = kSymbolCustomIndicator;
  p.GetIntrabarPath(0, out);
  for (double v : out) EXPECT_EQ(v, -1);
}

// The count of bars with a path is the count of bars GetIntrabarPath writes
// one for, from bar 0 on, however the series and the bar count fall short.
TEST(GPPrices, IntrabarPathBarsAreThoseWithAPath) {
  // The expected count is the smallest of barCount and the four series counts, with a negative
  // barCount giving 0. A custom indicator gives 0 although its four bars are still there.
  struct Case {
    const char* name;
    void (*change)(GPPrices&);
    std::int32_t bars;
  };
  const Case cases[] = {
      {"whole series", [](GPPrices&) {}, 4},
      {"bar count short", [](GPPrices& p) { p.barCount = 2; }, 2},
      {"bar count negative", [](GPPrices& p) { p.barCount = -1; }, 0},
      {"open short", [](GPPrices& p) { p.open.count = 3; }, 3},
      {"high short", [](GPPrices& p) { p.high.count = 1; }, 1},
      {"low short", [](GPPrices& p) { p.low.count = 2; }, 2},
      {"close short", [](GPPrices& p) { p.close.count = 0; }, 0},
      {"custom indicator", [](GPPrices& p) { p.symbol.SymbolType = kSymbolCustomIndicator; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPPrices p = WithBars({{10, 12, 9, 11}, {11, 13, 10, 12}, {12, 14, 11, 13}, {13, 15, 12, 14}});
    c.change(p);
    EXPECT_EQ(p.IntrabarPathBars(), c.bars);
    // Running from -1 to 5 covers indexes on both sides of the four stored bars.
    for (std::int32_t bar = -1; bar <= 5; ++bar) {
      double out[4] = {-1, -1, -1, -1};
      p.GetIntrabarPath(bar, out);
      EXPECT_EQ(out[0] != -1, bar >= 0 && bar < c.bars) << "bar " << bar;
      // FillIntrabarPath is called just for bars inside the count, where it must write the same
      // four prices as GetIntrabarPath.
      if (bar >= 0 && bar < c.bars) {
        double filled[4] = {-1, -1, -1, -1};
        p.FillIntrabarPath(bar, filled);
        EXPECT_EQ(std::to_array(filled), std::to_array(out)) << "bar " << bar;
      }
    }
  }
}

TEST(GPPrices, FindBarRangeAndByDate) {
  const GPPrices p = WithBars({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
  std::int32_t first = 0, last = 0;
  // Noon on January 1 is past bar 0, so the range starts at bar 1. The upper end is inclusive, so
  // January 3 itself gives bar 2.
  p.FindBarRange(DateTime(2020, 1, 1, 12, 0, 0), DateTime(2020, 1, 3), first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  p.FindBarRange(DateTime(2020, 1, 1, 23, 59, 59) + platform::DateTimeSpan(0.4 / 86400), DateTime(2019, 1, 1), first,
                 last);
  EXPECT_EQ(first, 1);  // within half a second counts as at the bar
  EXPECT_EQ(last, -1);
  // The two ends are looked up separately: a start after the last bar leaves first at -1 while
  // last is still found. A null date at either end, as in the next call, sets both to -1.
  p.FindBarRange(DateTime(2021, 1, 1), DateTime(2021, 1, 1), first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, 2);
  p.FindBarRange(DateTime(2020, 1, 1), DateTime::MakeNull(), first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);

  // The second argument is the bar the search starts from, so January 2, held by bar 1, is not
  // found from bar 2. A start past the end gives -1 as well.
  EXPECT_EQ(p.FindBarByDate(DateTime(2020, 1, 2), 0), 1);
  EXPECT_EQ(p.FindBarByDate(DateTime(2020, 1, 2), 2), -1);
  EXPECT_EQ(p.FindBarByDate(DateTime(2020, 1, 3), 5), -1);
  EXPECT_EQ(p.FindBarByDate(DateTime::MakeNull(), 0), -1);
}

// The range found for any two ends is where the dates' own >= and <= put it:
// dates on both sides of day 0 (before it the stored fraction counts forward
// within its day) and ends within half a second of a bar, before or after it.
TEST(GPPrices, FindBarRangeFollowsTheDatesOwnComparisons) {
  GPPrices p;
  // Raw values are out of order before day 0: 1899-12-29 is stored as -1.0 and noon of that day as
  // -1.5, though noon is later. A search comparing stored numbers would go wrong here.
  const DateTime dates[] = {DateTime(1899, 12, 27, 6, 0, 0),  DateTime(1899, 12, 28, 18, 0, 0),
                            DateTime(1899, 12, 29),           DateTime(1899, 12, 29, 12, 0, 0),
                            DateTime(1899, 12, 29, 18, 0, 0), DateTime(1899, 12, 30),
                            DateTime(1899, 12, 30, 12, 0, 0), DateTime(1899, 12, 31, 6, 0, 0),
                            DateTime(1900, 1, 1)};
  for (const DateTime& d : dates) {
    p.dates.Add(d);
    p.barCount = p.dates.count;
  }
  // Shifts of 0.4 and 0.6 seconds, as fractions of a day, fall just inside and just outside the
  // half second within which two dates count as equal.
  const double tick = 0.4 / 86400, beyond = 0.6 / 86400;
  std::vector<DateTime> ends = {DateTime::MakeNull(), DateTime(0.0, DateTime::Invalid), DateTime(1899, 12, 25),
                                DateTime(1899, 12, 29, 6, 0, 0), DateTime(1900, 1, 5)};
  for (const DateTime& d : dates)
    for (double shift : {0.0, tick, -tick, beyond, -beyond}) ends.push_back(d + platform::DateTimeSpan(shift));
  for (const DateTime& from : ends) {
    for (const DateTime& to : ends) {
      std::int32_t first = 0, last = 0;
      p.FindBarRange(from, to, first, last);
      std::int32_t expectedFirst = -1, expectedLast = -1;
      if (from.GetStatus() == DateTime::Valid && to.GetStatus() == DateTime::Valid) {
        // Scanning backwards leaves the earliest date at or after from, and scanning forwards
        // leaves the latest at or before to. If either end is null or invalid, both expectations
        // stay at -1.
        for (std::int32_t i = p.dates.count - 1; i >= 0; --i)
          if (p.dates[i] >= from) expectedFirst = i;
        for (std::int32_t i = 0; i < p.dates.count; ++i)
          if (p.dates[i] <= to) expectedLast = i;
      }
      EXPECT_EQ(first, expectedFirst) << from.Value() << " to " << to.Value();
      EXPECT_EQ(last, expectedLast) << from.Value() << " to " << to.Value();
    }
  }
}

TEST(GPPrices, ResetAndConstruction) {
  GPPrices p = WithBars({{1, 1, 1, 1}});
  p.sessionStartMatches = 1;
  p.barType = 0;
  p.addSpread = 0;
  p.defaultRangeMax = 5;
  p.symbol.Symbol = L"ES";
  // Reset empties the bars and restores defaults, including bar type 6, the one named "Unknown".
  // sessionStartMatches is the exception checked here: it keeps its value.
  p.Reset();
  EXPECT_EQ(p.barCount, 0);
  EXPECT_EQ(p.open.count, 0);
  EXPECT_EQ(p.barType, 6);
  EXPECT_EQ(p.addSpread, 1);
  EXPECT_EQ(p.defaultRangeMin, 100.0);
  EXPECT_EQ(p.defaultRangeMax, 1000.0);
  EXPECT_EQ(p.symbol.Symbol, L"symbol");
  EXPECT_EQ(p.startDate.GetStatus(), DateTime::Null);
  EXPECT_EQ(p.sessionStartMatches, 1);

  SymbolData s;
  s.FileBarType = 0;
  s.FileBarSize = 5;
  s.FirstDate = DateTime(2010, 1, 4);
  s.LastDate = DateTime(2020, 1, 4);
  s.TradingCosts = 7;
  // Building from a SymbolData takes the bar type and size from its File fields, the date range
  // from FirstDate and LastDate, and the costs from TradingCosts.
  const GPPrices q(s);
  EXPECT_EQ(q.barType, 0);
  EXPECT_EQ(q.barSize, 5);
  EXPECT_EQ(q.startDate, s.FirstDate);
  EXPECT_EQ(q.endDate, s.LastDate);
  EXPECT_EQ(q.costs, 7);
}

TEST(GPPrices, CopyIsDeepAndLeavesMessageTexts) {
  GPPrices p = WithBars({{1, 2, 0.5, 1.5}, {2, 3, 1, 2}});
  p.rawClose.Add(9);
  p.rawCount = 1;
  p.idealTrades.Add(IdealTrade{1, 0, 1, 1, 1, 2.0, 0.5});
  p.normalizedClose.Add(0.25);
  CustInd indicator;
  indicator.BarValues.Add(3.0);
  p.symbol.CustInds.Add(indicator);
  p.messageText[0] = L"scratch";

  GPPrices q;
  // The target gets its own text before the assignment, so a copied message would overwrite it and
  // show.
  q.messageText[0] = L"mine";
  q = p;
  EXPECT_EQ(q.barCount, 2);
  EXPECT_EQ(q.high[1], 3);
  EXPECT_EQ(q.rawClose[0], 9);
  EXPECT_EQ(q.idealTrades[0].side, 1);
  EXPECT_EQ(q.normalizedClose[0], 0.25);
  EXPECT_EQ(q.symbol.CustInds[0].BarValues[0], 3.0);
  EXPECT_EQ(q.messageText[0], L"mine");
  // Separate storage is what lets the ClearSeries call below empty the copy without touching the
  // source.
  EXPECT_NE(q.high.items, p.high.items);

  q.ClearSeries(0, 1);
  EXPECT_EQ(q.barCount, 0);
  EXPECT_EQ(q.dates.count, 0);
  EXPECT_EQ(q.normalizedClose.count, 0);
  EXPECT_EQ(q.idealTrades.count, 0);
  EXPECT_EQ(q.symbol.CustInds[0].BarValues.count, 0);
  EXPECT_EQ(q.rawClose.count, 1);  // the raw side stays
}

// The steps build on one another: the costs of 10 and 11 still differ when the symbol type
// changes. That difference counts for an ordinary symbol but not for an equity curve or a custom
// indicator, whereas a differing start date still counts for the latter. Bar sizes 1e-7 apart are
// taken as equal.
TEST(GPPrices, HasSameSettings) {
  GPPrices a;
  a.barSize = 5.0;
  a.costs = 10;
  GPPrices b = a;
  EXPECT_TRUE(a.HasSameSettings(b));  // both dates null
  b.barSize = 5.0000001;
  EXPECT_TRUE(a.HasSameSettings(b));
  b.costs = 11;
  EXPECT_FALSE(a.HasSameSettings(b));
  a.symbol.SymbolType = b.symbol.SymbolType = kSymbolEquityCurve;
  EXPECT_TRUE(a.HasSameSettings(b));
  a.symbol.SymbolType = b.symbol.SymbolType = kSymbolCustomIndicator;
  EXPECT_TRUE(a.HasSameSettings(b));
  b.startDate = DateTime(2020, 1, 1);
  EXPECT_FALSE(a.HasSameSettings(b));
}

}  // namespace
