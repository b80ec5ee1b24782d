// Logical, comparison, crossing, arithmetic, price and calendar nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/UtilitiesDateTime.h"
#include "data/BarTypes.h"
#include "platform/DateTime.h"
#include "rules/ArithmeticNodes.h"
#include "rules/CalendarNodes.h"
#include "rules/LogicNodes.h"
#include "rules/PriceNodes.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::kUnwritten;
using Vec = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using TwoInputs = std::function<std::int32_t(const EvalFrame&, const double*, const double*, std::span<double>)>;

// The node's value for one pair of inputs, evaluated at bar 1 of a two-bar series.
double AtOneBar(const TwoInputs& node, double a, double b) {
  const Vec x{0.0, a}, y{0.0, b};
  Vec out = indicator_test::Output(2);
  EvalRun run;
  EXPECT_EQ(node(run.Frame(1, 1, 1), x.data(), y.data(), out), 1);
  EXPECT_EQ(out[0], 0.0);
  return out[1];
}

TwoInputs Comparing(Comparison c) {
  return [c](auto& f, auto a, auto b, auto o) { return Compare(f, c, a, b, o); };
}

TEST(LogicNodes, TruthValuesAndExactComparisons) {
  const TwoInputs notNode = [](auto& f, auto a, auto, auto o) { return Not(f, a, o); };
  const double one = 1.0;
  const struct {
    std::string name;
    TwoInputs node;
    double a, b, expected;
  } cases[] = {
      {"Not 2.0", notNode, 2.0, 0, 1},
      {"Not 1.7 (reads 1)", notNode, 1.7, 0, 0},
      {"Not 1", notNode, 1.0, 0, 0},
      {"Not NaN", notNode, kNaN, 0, 1},
      {"And 0.5 1", And, 0.5, 1, 0},
      {"And 3e9 1", And, 3e9, 1, 1},
      {"And NaN 1", And, kNaN, 1, 1},
      {"And -0.9 1", And, -0.9, 1, 0},
      {"Or NaN 0", Or, kNaN, 0, 1},
      {"Or 0.99 -0.99", Or, 0.99, -0.99, 0},
      {"Equals one ulp apart", Comparing(Comparison::kEquals), one, std::nextafter(one, 2.0), 0},
      {"Equals", Comparing(Comparison::kEquals), 0.1, 0.1, 1},
      {"Equals NaN", Comparing(Comparison::kEquals), kNaN, kNaN, 0},
      {"Not Equals NaN NaN", Comparing(Comparison::kNotEquals), kNaN, kNaN, 1},
      {"Not Equals one ulp apart", Comparing(Comparison::kNotEquals), one, std::nextafter(one, 2.0), 1},
      {"Not Equals equal", Comparing(Comparison::kNotEquals), 3, 3, 0},
      {"Greater Than", Comparing(Comparison::kGreaterThan), 2, 1, 1},
      {"Greater Than equal", Comparing(Comparison::kGreaterThan), 1, 1, 0},
      {"Greater Than NaN", Comparing(Comparison::kGreaterThan), kNaN, 1, 0},
      {"Less Than", Comparing(Comparison::kLessThan), 1, 2, 1},
      {"Less Than reversed", Comparing(Comparison::kLessThan), 2, 1, 0},
      {"Greater Than/Equals", Comparing(Comparison::kGreaterEquals), 1, 1, 1},
      {"Greater Than/Equals NaN", Comparing(Comparison::kGreaterEquals), 1, kNaN, 0},
      {"Less Than/Equals", Comparing(Comparison::kLessEquals), 1, 1, 1},
      {"Less Than/Equals above", Comparing(Comparison::kLessEquals), 2, 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AtOneBar(c.node, c.a, c.b), c.expected) << c.name;
}

TEST(LogicNodes, TruthIntegerTruncatesOrReadsTheMostNegative) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::min();
  const struct {
    double value;
    std::int32_t expected;
  } cases[] = {{1.7, 1},          {-1.7, -1},          {2147483647.9, 2147483647}, {2147483648.0, kMost},
               {-2147483648.9, kMost}, {-2147483649.0, kMost}, {kNaN, kMost},
               {std::numeric_limits<double>::infinity(), kMost}};
  for (const auto& c : cases) EXPECT_EQ(TruthInteger(c.value), c.expected) << c.value;
}

TEST(LogicNodes, ArithmeticBarByBar) {
  EXPECT_EQ(AtOneBar(Minus, 5, 7), -2);
  EXPECT_EQ(AtOneBar(AddPrices, 5, 7), 12);
  EXPECT_EQ(AtOneBar(Multiply, 5, 7), 35);
  const TwoInputs abs = [](auto& f, auto a, auto, auto o) { return AbsValue(f, a, o); };
  EXPECT_EQ(AtOneBar(abs, -2.5, 0), 2.5);
  EXPECT_FALSE(std::signbit(AtOneBar(abs, -0.0, 0)));
}

struct CrossRun {
  Vec above, below;
};

// Crosses Above and Crosses Below of a against b over the bars first..last.
CrossRun Crossings(const Vec& a, const Vec& b, std::int32_t first) {
  const auto count = static_cast<std::int32_t>(a.size());
  CrossRun r{indicator_test::Output(count), indicator_test::Output(count)};
  EvalRun run;
  EXPECT_EQ(Crosses(run.Frame(first, count - 1, first), Crossing::kAbove, a.data(), b.data(), r.above), 1);
  EXPECT_EQ(run.error.indicatorIndex, 26);
  EXPECT_EQ(Crosses(run.Frame(first, count - 1, first), Crossing::kBelow, a.data(), b.data(), r.below), 1);
  return r;
}

TEST(LogicNodes, CrossingSkipsRunsOfEqualBars) {
  // Below at bar 10, equal at 11 and 12, above at 13; then touching at 14 and
  // moving up again at 15, which is no crossing either way.
  Vec a(16, 0.0), b(16, 5.0);
  a[10] = 4, a[11] = 5, a[12] = 5, a[13] = 6, a[14] = 5, a[15] = 6;
  const CrossRun r = Crossings(a, b, 10);
  EXPECT_EQ(r.above, (Vec{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(r.below, Vec(16, 0.0));
  // Exchanging the inputs turns the crossing into one from above.
  const CrossRun swapped = Crossings(b, a, 10);
  EXPECT_EQ(swapped.below, r.above);
}

TEST(LogicNodes, CrossingLooksBackNoMoreThanTheFirstBarIndex) {
  // Equal on bars 0..5, above on 6: with first bar 3 the reference bar of bar 6
  // is bar 3, still equal, so there is no crossing; a NaN ends a run of equals.
  const Vec a{1, 2, 2, 2, 2, 2, 3}, b{2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(Crossings(a, b, 3).above[6], 0.0);
  EXPECT_EQ(Crossings(a, b, 6).above[6], 1.0);
  const Vec withNaN{1, 2, 2, 2, kNaN, 2, 3};
  EXPECT_EQ(Crossings(withNaN, b, 6).above[6], 0.0);  // NaN > 2 is false at the reference bar
}

TEST(LogicNodes, CrossingMatchesItsDefinitionOverRandomRunsOfEquals) {
  // Values from a few levels, so that runs of equal bars (and NaNs) are common.
  std::uint32_t state = 7;
  const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 24; };
  for (const std::int32_t first : {1, 2, 5, 40}) {
    Vec a(3000), b(3000);
    for (std::size_t i = 0; i < a.size(); ++i) {
      a[i] = next() % 50 == 0 ? kNaN : static_cast<double>(next() % 3);
      b[i] = static_cast<double>(next() % 3);
    }
    const CrossRun r = Crossings(a, b, first);
    for (std::int32_t i = first; i < static_cast<std::int32_t>(a.size()); ++i) {
      // Above now, and below at the last differing bar within first - 1 bars back
      // (else the bar first back).
      std::int32_t j = 1;
      while (j < first && a[i - j] == b[i - j]) ++j;
      const bool above = a[i] > b[i] && b[i - j] > a[i - j];
      const bool below = b[i] > a[i] && a[i - j] > b[i - j];
      ASSERT_EQ(r.above[i], above ? 1.0 : 0.0) << "bar " << i << " first " << first;
      ASSERT_EQ(r.below[i], below ? 1.0 : 0.0) << "bar " << i << " first " << first;
    }
  }
}

struct Bars {
  Vec open{10, 11, 12, 13, 14, 15}, high{12, 13, 14, 15, 16, 17}, low{9, 10, 11, 12, 13, 14},
      close{11, 12, 13, 14, 15, 16}, volume{100, 200, 300, 400, 500, 600};
  PriceBars Get() const { return {open.data(), high.data(), low.data(), close.data(), volume.data()}; }
};

TEST(PriceNodes, SeriesFromBarZeroAndShiftedByN) {
  const Bars bars;
  EvalRun run;
  Vec out = indicator_test::Output(7);
  ASSERT_EQ(BarSeries(run.Frame(3, 5, 1), bars.Get(), BarField::kHigh, out), 1);
  EXPECT_EQ(out, (Vec{12, 13, 14, 15, 16, 17, kUnwritten}));
  EXPECT_EQ(run.error.indicatorIndex, 27);

  out = indicator_test::Output(7);
  ASSERT_EQ(BarSeriesAgo(run.Frame(3, 5, 1), bars.Get(), BarField::kVolume, 2, out), 1);
  EXPECT_EQ(out, (Vec{0, 0, 100, 200, 300, 400, kUnwritten}));
  EXPECT_EQ(run.error.indicatorIndex, 23);

  // N beyond the last bar: zeros within the output and nothing else; a negative
  // N reads the bar itself rather than later bars.
  out = indicator_test::Output(6);
  ASSERT_EQ(BarSeriesAgo(run.Frame(3, 4, 1), bars.Get(), BarField::kClose, 9, out), 1);
  EXPECT_EQ(out, Vec(6, 0.0));
  out = indicator_test::Output(6);
  ASSERT_EQ(BarSeriesAgo(run.Frame(3, 5, 1), bars.Get(), BarField::kOpen, -2, out), 1);
  EXPECT_EQ(out, bars.open);
}

TEST(PriceNodes, TicksAndZero) {
  const Vec up{1, 2, 3}, down{10, 20, 30};
  EvalRun run;
  Vec out = indicator_test::Output(4);
  ASSERT_EQ(Ticks(run.Frame(2, 2, 1), up.data(), down.data(), out), 1);
  EXPECT_EQ(out, (Vec{11, 22, 33, kUnwritten}));
  out = indicator_test::Output(4);
  EXPECT_EQ(Zero(2, out), 1);
  EXPECT_EQ(out, (Vec{0, 0, 0, kUnwritten}));
  EXPECT_EQ(Zero(9, out), 1);
  EXPECT_EQ(out, Vec(4, 0.0));
}

TEST(CalendarNodes, TimeOfDayAndDayOfWeek) {
  const std::vector<platform::DateTime> stamps{platform::DateTime(2023, 12, 31, 23, 59, 59),
                                               platform::DateTime(2024, 1, 1, 9, 35, 40),
                                               platform::DateTime(2024, 3, 1, 0, 0, 0),
                                               platform::DateTime(2000, 2, 29, 12, 5, 0)};
  EvalRun run;
  Vec out = indicator_test::Output(4);
  ASSERT_EQ(TimeOfDay(run.Frame(2, 3, 1), stamps.data(), out), 1);
  EXPECT_EQ(out, (Vec{2359, 935, 0, 1205}));
  EXPECT_EQ(run.error.indicatorIndex, 29);
  out = indicator_test::Output(4);
  ASSERT_EQ(DayOfWeek(run.Frame(1, 3, 1), stamps.data(), out), 1);
  EXPECT_EQ(out, (Vec{0, 1, 5, 2}));  // Monday, Friday, Tuesday
  EXPECT_EQ(run.error.indicatorIndex, 28);
}

TEST(CalendarNodes, DayOfWeekAgreesWithTheCalendarAndNamesNoDayForNoDate) {
  for (double days = -40000.0; days < 80000.0; days += 97.0) {
    const platform::DateTime date(days);
    const int ymd = date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
    ASSERT_EQ(DayOfWeekOf(ymd), date.GetDayOfWeek() - 1) << ymd;
  }
  EXPECT_EQ(DayOfWeekOf(10101), 1);  // 1 January of year 1, a Monday
  EXPECT_EQ(DayOfWeekOf(0), 0);
  EXPECT_EQ(DayOfWeekOf(-10101), 0);  // the date of a stamp that is not valid
  EXPECT_EQ(DayOfWeekOf(20241301), 0);
}

// Stamps on either side of midnight (times that round to the next day or to
// the next minute among them), before 1899-12-30, far on, and not valid: the
// day of the week of each is that of its date, its time of day that of the
// full conversion.
TEST(CalendarNodes, DayOfWeekAndTimeOfDayAreThoseOfTheStampNearMidnightAndBeforeDayZero) {
  std::vector<platform::DateTime> stamps;
  for (const double day : {-700000.0, -36522.0, -1.0, 0.0, 1.0, 45291.0, 45292.0, 1999999.0, 2000000.0, 2958465.0})
    for (const double time : {0.0, 0.25, 0.6 / 86400.0, (59.4 + 600.0) / 86400.0, (59.6 + 600.0) / 86400.0,
                              1.0 - 1.0 / 86400.0, 1.0 - 0.6 / 86400.0, 1.0 - 0.4 / 86400.0})
      stamps.emplace_back(day + time);
  stamps.emplace_back(45291.5, platform::DateTime::Invalid);
  stamps.emplace_back(45291.5, platform::DateTime::Null);
  stamps.emplace_back(std::numeric_limits<double>::quiet_NaN());
  const std::int32_t count = static_cast<std::int32_t>(stamps.size());
  EvalRun run;
  Vec weekdays = indicator_test::Output(count), times = indicator_test::Output(count);
  ASSERT_EQ(DayOfWeek(run.Frame(0, count - 1, 0), stamps.data(), weekdays), 1);
  ASSERT_EQ(TimeOfDay(run.Frame(0, count - 1, 0), stamps.data(), times), 1);
  for (std::int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(weekdays[i], DayOfWeekOf(DateTimeToYYYYMMDD(stamps[i]))) << i << " " << stamps[i].Value();
    EXPECT_EQ(times[i], DateTimeToHHMM(stamps[i])) << i << " " << stamps[i].Value();
  }
}

// Intraday bars over three days; the first evaluated bar is the second bar of day one.
struct Session {
  std::vector<platform::DateTime> stamps{
      platform::DateTime(2024, 5, 6, 9, 0, 0),  platform::DateTime(2024, 5, 6, 10, 0, 0),
      platform::DateTime(2024, 5, 6, 11, 0, 0), platform::DateTime(2024, 5, 7, 9, 0, 0),
      platform::DateTime(2024, 5, 7, 10, 0, 0), platform::DateTime(2024, 5, 7, 11, 0, 0),
      platform::DateTime(2024, 5, 8, 9, 0, 0)};
  Vec open{50, 51, 52, 60, 61, 62, 70}, high{55, 57, 56, 63, 66, 64, 71}, low{49, 50, 48, 58, 59, 57, 69},
      close{51, 52, 53, 61, 62, 63, 70}, volume = Vec(7, 1.0);
  PriceBars Get() const { return {open.data(), high.data(), low.data(), close.data(), volume.data()}; }

  Vec Day(DayValue value, std::int32_t barType = kBarIntraday) const {
    EvalRun run;
    Vec out = indicator_test::Output(8);
    EXPECT_EQ(DayPrice(run.Frame(1, 6, 1), value, stamps.data(), barType, Get(), out), 1);
    EXPECT_EQ(run.error.indicatorIndex, 27);
    return out;
  }
};

TEST(CalendarNodes, DayValuesCarryThroughTheDay) {
  const Session s;
  EXPECT_EQ(s.Day(DayValue::kOpen), (Vec{0, 51, 51, 60, 60, 60, 70, kUnwritten}));
  EXPECT_EQ(s.Day(DayValue::kHigh), (Vec{0, 57, 57, 63, 66, 66, 71, kUnwritten}));
  EXPECT_EQ(s.Day(DayValue::kLow), (Vec{0, 50, 48, 58, 58, 57, 69, kUnwritten}));
  // The previous day's last close from the first bar of the next day on.
  EXPECT_EQ(s.Day(DayValue::kClose), (Vec{0, 52, 52, 53, 53, 53, 63, kUnwritten}));
  for (const DayValue v : {DayValue::kOpen, DayValue::kHigh, DayValue::kLow, DayValue::kClose})
    EXPECT_EQ(s.Day(v, kBarRange), (Vec{0, -1, -1, -1, -1, -1, -1, kUnwritten}));
}

TEST(CalendarNodes, DayHighStartsAtZeroOnTheFirstBar) {
  Session s;
  s.high = Vec(7, -5.0);  // a spread below zero: the first day keeps the start value
  EXPECT_EQ(s.Day(DayValue::kHigh), (Vec{0, 0, 0, -5, -5, -5, -5, kUnwritten}));
}

TEST(CalendarNodes, AStampRoundedToMidnightStartsTheNextDay) {
  // A stamp on day d at the given second of the day; before 1899-12-30 the day
  // count runs back while the fraction still runs forward.
  const auto at = [](double d, double second) {
    return platform::DateTime(d < 0 ? d - second / 86400.0 : d + second / 86400.0);
  };
  for (const double day : {45000.0, -3.0}) {
    SCOPED_TRACE(day);
    Session s;
    // 00:00, 23:00, 23:59:59.7 (rounded up to 00:00 of the next day), then the
    // next day's 00:30 and 01:00, then two bars of a later day.
    s.stamps = {at(day, 0), at(day, 82800), at(day, 86399.7), at(day + 1, 1800), at(day + 1, 3600),
                at(45100, 43200), at(45100, 50000)};
    ASSERT_EQ(s.stamps[2].GetHour(), 0);
    ASSERT_EQ(s.stamps[2].GetDay(), s.stamps[3].GetDay());
    EXPECT_EQ(s.Day(DayValue::kOpen), (Vec{0, 51, 52, 52, 52, 62, 62, kUnwritten}));
    EvalRun run;
    Vec out = indicator_test::Output(7);
    ASSERT_EQ(DayOfWeek(run.Frame(1, 6, 1), s.stamps.data(), out), 1);
    for (std::int32_t i = 1; i < 7; ++i) EXPECT_EQ(out[i], s.stamps[i].GetDayOfWeek() - 1) << i;
  }
}

}  // namespace
