// The bar counts and fractions of the three data segments of a build.

#include <algorithm>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"

using platform::DateTime;

namespace {

// Dates less than half a second apart are the same date.
constexpr double kHalfSecondDays = 5.787037037037037e-06;

bool Valid(const DateTime& d) { return d.GetStatus() == DateTime::Valid; }

// The first bar dated at or after `from`, or -1.
std::int32_t Bars(const GPPrices& m) { return std::min(m.barCount, m.dates.count); }

std::int32_t FirstFrom(const GPPrices& m, double from) {
  // Bars caps the index at the shorter of bar count and date array, and undated bars are passed
  // over. The half-second margin lets a bar match although the boundary arithmetic lands a hair
  // past its date.
  for (std::int32_t i = 0; i < Bars(m); ++i)
    if (Valid(m.dates[i]) && m.dates[i].Value() > from - kHalfSecondDays) return i;
  return -1;
}

// The last bar dated at or before `to`, or -1.
std::int32_t LastUntil(const GPPrices& m, double to) {
  for (std::int32_t i = Bars(m) - 1; i >= 0; --i)
    if (Valid(m.dates[i]) && m.dates[i].Value() < to + kHalfSecondDays) return i;
  return -1;
}

bool CountsBars(const MarketData& m) { return m.dataSeries == 0 && m.symbol.SymbolType != kSymbolEquityCurve; }

}  // namespace

// Works in two passes: the first settles a date range over the markets, the second counts each
// market's bars between the boundaries cut from it. Counts are summed over the markets; only the
// training count is returned.
std::int32_t GPSettings::CountSegmentBars(const GPMarkets& markets) {
  DateTime s = markets.startDate;
  DateTime e = markets.endDate;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    // Equity curves pass here though CountsBars turns them down: they can widen the date range but
    // add nothing to the counts.
    if (!CountsBars(m) && m.symbol.SymbolType != kSymbolEquityCurve) continue;
    std::int32_t first = -1, last = -1;
    m.FindBarRange(m.startDate, m.endDate, first, last);
    if (first < 0 || last < 0) continue;
    if (Valid(s) && Valid(m.dates[first]) && m.dates[first].Value() < s.Value()) s = m.dates[first];
    if (Valid(e) && Valid(m.dates[last]) && m.dates[last].Value() > e.Value()) e = m.dates[last];
  }
  const double span = Valid(s) && Valid(e) ? e.Value() - s.Value() : 0.0;
  // With TrainFraction 0.6 and TestFraction 0.2 over 100 days, b1 is day 60 and b2 day 80; with
  // TestFirst set, b1 is day 20.
  const double b1 = s.Value() + span * (TestFirst != 0 ? TestFraction : TrainFraction);
  const double b2 = s.Value() + span * (TrainFraction + TestFraction);

  std::int32_t train = 0, test = 0, validation = 0;
  std::int32_t& firstSegment = TestFirst != 0 ? test : train;
  std::int32_t& secondSegment = TestFirst != 0 ? train : test;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (!CountsBars(m)) continue;
    std::int32_t firstEnd = -1;
    if (Valid(s)) {
      const std::int32_t o = FirstFrom(m, s.Value());
      firstEnd = LastUntil(m, b1);
      if (o >= 0 && firstEnd >= 0) firstSegment += firstEnd - o + 1;
    }
    const std::int32_t o2 = FirstFrom(m, b1);
    const std::int32_t u = LastUntil(m, b2);
    if (o2 >= 0 && u >= 0) {
      secondSegment += u - o2 + 1;
      // A bar on b1 is found by both searches and stays with training, so test gives it up in
      // either order. Daily bars on days 0 to 100 split at 60 and 80 give 61 train, 21 - 1 = 20
      // test and 20 validation, 101 in all.
      if (o2 == firstEnd) --test;
    }
    if (Valid(e)) {
      const std::int32_t a = FirstFrom(m, b2);
      const std::int32_t c = LastUntil(m, e.Value());
      if (a >= 0 && c >= 0) validation += c - a + 1 - (a == u ? 1 : 0);
    }
  }
  TrainBars = train;
  TestBars = test;
  ValidateBars = validation;
  return train;
}

void SetSegmentFractions(const DateTime& first, const DateTime& trainEnd, const DateTime& testEnd,
                         const DateTime& last, GPSettings& settings) {
  const double span = last.Value() - first.Value();
  // Ends on days 60 and 80 of 100 give 0.6 and 0.8 - 0.6 = 0.2. Without a positive span or valid
  // dates, both fractions stay as they were.
  if (Valid(first) && Valid(last) && span > 0.0 && Valid(trainEnd) && Valid(testEnd)) {
    const double train = (trainEnd.Value() - first.Value()) / span;
    const double test = (testEnd.Value() - first.Value()) / span;
    if (settings.TestFirst == 0) {
      settings.TrainFraction = train;
      settings.TestFraction = test - train;
    } else {
      settings.TestFraction = test;
      settings.TrainFraction = train - test;
    }
  }
  // Computed outside the guard, so it follows the other two fractions even when the dates were not
  // used.
  settings.ValidateFraction = 1.0 - settings.TrainFraction - settings.TestFraction;
}
