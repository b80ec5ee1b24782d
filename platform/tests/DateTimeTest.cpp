/*
 * Pins down DateTime and DateTimeSpan, which hold a time as days in a double together with a
 * status. Day 0 is 30 December 1899. Before it the whole part counts days down while the fraction
 * still counts forward from midnight, so the raw doubles don't follow the time line there, and
 * rounding, comparison and arithmetic are all tested across that seam. Status is the other theme:
 * Null and Invalid carry through arithmetic, make ordering false and replace the text that Format
 * gives.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// One second as a fraction of a day, the unit of the stored value.
constexpr double kSecond = 1.0 / 86400.0;

// dayOfWeek runs from 1 for Sunday to 7 for Saturday. As an example of value, 12:34:56 is 45296
// seconds, and 45296 / 86400 gives the fraction .524259 in the 2024 row.
struct CalendarCase {
  int year, month, day, hour, minute, second;
  double value;
  int dayOfWeek;
};

// Dates both ways: fields to value and value to fields.
constexpr CalendarCase kCalendar[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 7},
    {1899, 12, 31, 0, 0, 0, 1.0, 1},
    {1900, 3, 1, 0, 0, 0, 61.0, 5},  // 1900 has no 29 February
    {2000, 2, 29, 0, 0, 0, 36585.0, 3},
    {2020, 1, 1, 0, 0, 0, 43831.0, 4},
    {2024, 1, 1, 0, 0, 0, 45292.0, 2},
    {2024, 2, 29, 12, 34, 56, 45351.52425925926, 5},
    {1899, 12, 29, 6, 0, 0, -1.25, 6},  // before day 0 the fraction still counts forward
    {1899, 12, 29, 0, 0, 0, -1.0, 6},
    {1800, 1, 1, 12, 0, 0, -36522.5, 4},
    {100, 1, 1, 0, 0, 0, -657434.0, 6},
    {9999, 12, 31, 23, 59, 59, 2958465.999988426, 6},
};

TEST(DateTime, ConvertsCalendarFieldsBothWays) {
  for (const CalendarCase& c : kCalendar) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour);
    const DateTime fromFields(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(fromFields.GetStatus(), DateTime::Valid);
    // Near 45351 neighbouring doubles lie about 7e-12 apart, so this allows a single step there.
    // At the year 9999 the steps are wider than the tolerance and the value must match exactly.
    EXPECT_NEAR(fromFields.Value(), c.value, 1e-11);

    DateTime::Fields f{};
    // Starts from the table's value, not from fromFields, so an error in one direction can't
    // cancel out an error in the other.
    ASSERT_TRUE(DateTime(c.value).GetFields(f));
    EXPECT_EQ(f.year, c.year);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.hour, c.hour);
    EXPECT_EQ(f.minute, c.minute);
    EXPECT_EQ(f.second, c.second);
    EXPECT_EQ(f.dayOfWeek, c.dayOfWeek);
  }
}

TEST(DateTime, FieldsRoundToTheNearestSecond) {
  // 86399.6 seconds round to 86400, a full day, so the carry must reach the date as well as the
  // time.
  const DateTime lateEvening(43831.0 + 86399.6 * kSecond);  // 2020-01-01 23:59:59.6
  EXPECT_EQ(lateEvening.GetDay(), 2);
  EXPECT_EQ(lateEvening.GetHour(), 0);
  EXPECT_EQ(lateEvening.GetSecond(), 0);
  EXPECT_EQ(DateTime(43831.5 + 0.4 * kSecond).GetSecond(), 0);
  EXPECT_EQ(DateTime(43831.5 + 0.6 * kSecond).GetSecond(), 1);
  // 1899-12-29 23:59:59.9 rounds into day 0.
  const DateTime beforeMidnight(-1.0 - 86399.9 * kSecond);
  // The stored value is close to -2, yet the next second is 0: the carry has to step from day -1
  // to day 0, not to -2.
  EXPECT_EQ(beforeMidnight.GetYear(), 1899);
  EXPECT_EQ(beforeMidnight.GetDay(), 30);
  EXPECT_EQ(beforeMidnight.GetHour(), 0);
}

TEST(DateTime, GettersGiveMinusOneOutsideTheCalendarOrWhenNotValid) {
  // The first value is in range until it is rounded, -657435 is one day before 1 January 100, and
  // 1e300 is too large for an integer day count. The fourth holds a good date, so only its status
  // can cause the -1.
  const DateTime cases[] = {
      DateTime(2958465.0 + 86399.6 * kSecond),  // rounds into the year 10000
      DateTime(-657435.0), DateTime(1e300), DateTime(43831.0, DateTime::Invalid), DateTime::MakeNull(),
  };
  for (const DateTime& d : cases) {
    EXPECT_EQ(d.GetYear(), -1);
    EXPECT_EQ(d.GetSecond(), -1);
    EXPECT_EQ(d.GetDayOfWeek(), -1);
  }
}

TEST(DateTime, OutOfRangeFieldsMakeAnInvalidValue) {
  struct Fields6 { int y, mo, d, h, mi, s; };
  // Each row has one bad field or a day its month lacks. Years 99 and 10000 lie just outside the
  // accepted 100 to 9999, and neither 1900 nor 2023 is a leap year.
  constexpr Fields6 kBad[] = {
      {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {99, 12, 31, 0, 0, 0}, {10000, 1, 1, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, -1, 0, 0},
  };
  for (const Fields6& b : kBad) {
    SCOPED_TRACE(testing::Message() << b.y << "-" << b.mo << "-" << b.d << " " << b.h << ":" << b.mi << ":" << b.s);
    EXPECT_EQ(DateTime(b.y, b.mo, b.d, b.h, b.mi, b.s).GetStatus(), DateTime::Invalid);
  }
  DateTime d(2024, 1, 1);
  d.SetDate(2024, 2, 30);
  EXPECT_EQ(d.GetStatus(), DateTime::Invalid);
  // SetTime replaces the date and the status too, so it brings an invalid object back to Valid.
  // Six hours are 6 / 24 = 0.25.
  d.SetTime(6, 0, 0);  // a pure time lies on day 0
  EXPECT_EQ(d.GetStatus(), DateTime::Valid);
  EXPECT_DOUBLE_EQ(d.Value(), 0.25);
}

TEST(DateTime, DefaultIsValidZeroAndDayOfYearCountsFromOne) {
  EXPECT_EQ(DateTime().GetStatus(), DateTime::Valid);
  EXPECT_EQ(DateTime().Value(), 0.0);
  EXPECT_EQ(DateTime(2024, 1, 1).GetDayOfYear(), 1);
  EXPECT_EQ(DateTime(2024, 12, 31).GetDayOfYear(), 366);
  EXPECT_EQ(DateTime::Now().GetStatus(), DateTime::Valid);
}

TEST(DateTime, EqualityAllowsHalfASecondAndFollowsStatus) {
  const DateTime base(2024, 2, 29, 12, 34, 56);
  EXPECT_EQ(base, DateTime(base.Value() + 0.49 * kSecond));
  EXPECT_NE(base, DateTime(base.Value() + 0.51 * kSecond));
  // The whole part of -0.5 is zero, so both values mean noon on day 0.
  EXPECT_EQ(DateTime(-0.5), DateTime(0.5));  // the same instant in both encodings
  // The instants are 0.1 second apart although the raw doubles differ by almost 2, so comparing
  // the raw values would fail.
  EXPECT_EQ(DateTime(-1.0 - 86399.9 * kSecond), DateTime(0.0));  // across the encoding's seam
  EXPECT_EQ(DateTime::MakeNull(), DateTime::MakeNull());
  EXPECT_NE(DateTime::MakeNull(), DateTime(0.0));
  const DateTime invalid(base.Value(), DateTime::Invalid);
  // Invalid equals nothing, itself included, whereas Null equals Null.
  EXPECT_NE(invalid, invalid);
  EXPECT_NE(invalid, base);
}

TEST(DateTime, OrderFollowsTheTimeLine) {
  // As plain doubles -1.25 is the greater one, so ordering can't compare stored values directly.
  EXPECT_LT(DateTime(-1.25), DateTime(-1.75));  // 06:00 before 18:00 on 1899-12-29
  EXPECT_LT(DateTime(-1.75), DateTime(0.0));
  EXPECT_GT(DateTime(45351.0), DateTime(43831.0));
  const DateTime near(45351.0 + 0.3 * kSecond);
  // Within the tolerance both <= and >= hold, although near is 0.3 second later.
  EXPECT_LE(near, DateTime(45351.0));  // equal within half a second
  EXPECT_GE(DateTime(45351.0), near);
  const DateTime invalid(45351.0, DateTime::Invalid);
  EXPECT_FALSE(invalid < DateTime(45352.0));
  EXPECT_FALSE(DateTime::MakeNull() < DateTime(1.0));
  EXPECT_FALSE(DateTime(1.0) > DateTime::MakeNull());
}

TEST(DateTime, SpanArithmeticCrossesDayZero) {
  EXPECT_EQ(DateTime(2024, 2, 28) + DateTimeSpan(1, 0, 0, 0), DateTime(2024, 2, 29));
  const DateTime evening = DateTime(0.0) - DateTimeSpan(0, 6, 0, 0);
  // Six hours before day 0 is 18:00 on day -1: whole part -1, fraction .75, stored as -1.75 and
  // not as -0.25.
  EXPECT_DOUBLE_EQ(evening.Value(), -1.75);
  EXPECT_EQ(evening.GetHour(), 18);
  // -1.25 is 06:00 on day -1, which is 0.75 day before day 0, so the distance is 43831 + 0.75.
  EXPECT_DOUBLE_EQ((DateTime(2020, 1, 1) - DateTime(-1.25)).GetTotalDays(), 43831.75);
  EXPECT_DOUBLE_EQ((DateTime(-1.25) - DateTime(-1.75)).GetTotalHours(), -12.0);
}

TEST(DateTime, SpanArithmeticPropagatesStatus) {
  const DateTime valid(2024, 1, 1);
  const DateTime invalid(0.0, DateTime::Invalid);
  EXPECT_EQ((valid + DateTimeSpan::MakeNull()).GetStatus(), DateTime::Null);
  EXPECT_EQ((invalid + DateTimeSpan(1.0)).GetStatus(), DateTime::Invalid);
  // Null wins over Invalid when the operands carry both.
  EXPECT_EQ((DateTime::MakeNull() + DateTimeSpan(1.0, DateTimeSpan::Invalid)).GetStatus(), DateTime::Null);
  // Two valid operands still give Invalid when the result leaves the calendar, here past its last
  // day and below by one second before its first.
  EXPECT_EQ((DateTime(9999, 12, 31) + DateTimeSpan(1.0)).GetStatus(), DateTime::Invalid);
  EXPECT_EQ((DateTime(100, 1, 1) - DateTimeSpan(0, 0, 0, 1)).GetStatus(), DateTime::Invalid);
  EXPECT_EQ((valid - DateTime::MakeNull()).GetStatus(), DateTimeSpan::Null);
  EXPECT_EQ((valid - invalid).GetStatus(), DateTimeSpan::Invalid);
}

TEST(DateTime, FormatsStrftimeCodes) {
  const DateTime leap(2024, 2, 29, 12, 34, 56);
  EXPECT_EQ(leap.Format(L"%m/%d/%Y %H:%M:%S"), L"02/29/2024 12:34:56");
  // 29 February is day 31 + 29 = 60, padded to three digits. %w counts from 0 for Sunday, so
  // Thursday is 4 here but 5 in GetDayOfWeek.
  EXPECT_EQ(leap.Format(L"%a %A %b %B %y %j %p %I %w %%"), L"Thu Thursday Feb February 24 060 PM 12 4 %");
  EXPECT_EQ(leap.Format(L"%c|%x|%X"), L"02/29/24 12:34:56|02/29/24|12:34:56");
  EXPECT_EQ(leap.Format(L"%#x"), L"Thursday, February 29, 2024");
  const DateTime morning(2024, 3, 5, 7, 8, 9);
  EXPECT_EQ(morning.Format(L"%#d/%#m/%Y %#H:%#M:%#S %#j %I%p"), L"5/3/2024 7:8:9 65 07AM");
  EXPECT_EQ(DateTime(2024, 1, 1).Format(L"%I %p"), L"12 AM");
  // An unknown code and a lone percent sign at the end are copied through unchanged.
  EXPECT_EQ(leap.Format(L"%Q and %"), L"%Q and %");
  EXPECT_EQ(DateTime(0.0, DateTime::Invalid).Format(L"%Y"), L"Invalid DateTime");
  // The status wasn't set by the caller here; a value outside the calendar is enough for this
  // text.
  EXPECT_EQ(DateTime(1e300).Format(L"%Y"), L"Invalid DateTime");
  EXPECT_EQ(DateTime::MakeNull().Format(L"%Y"), L"");
}

TEST(DateTimeSpan, PartsRoundToTheSecondAndKeepTheSign) {
  const DateTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // 86400 + 2 * 3600 + 3 * 60 + 4 = 93784.
  EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 93784.0);
  const DateTimeSpan negative = -span;
  // Each part carries the sign itself, so the parts of a negative span add up to the span.
  EXPECT_EQ(negative.GetDays(), -1);
  EXPECT_EQ(negative.GetHours(), -2);
  EXPECT_EQ(negative.GetSeconds(), -4);
  // 59.6 seconds round to 60 before the split, which gives 1 minute 0 seconds and never 0 minutes
  // 60 seconds.
  const DateTimeSpan almostMinute(59.6 * kSecond);
  EXPECT_EQ(almostMinute.GetMinutes(), 1);
  EXPECT_EQ(almostMinute.GetSeconds(), 0);
  EXPECT_EQ(DateTimeSpan(1, 2, 3, 4).Format(L"%D days %H:%M:%S %%"), L"1 days 02:03:04 %");
}

TEST(DateTimeSpan, StatusRulesAndRange) {
  EXPECT_EQ(DateTimeSpan(3615898.0).GetStatus(), DateTimeSpan::Invalid);
  EXPECT_EQ(DateTimeSpan(-3615897.0).GetStatus(), DateTimeSpan::Valid);
  // Each operand is in range, but the sum of 3616000 days is past the limit of 3615897.
  EXPECT_EQ((DateTimeSpan(3615000.0) + DateTimeSpan(1000.0)).GetStatus(), DateTimeSpan::Invalid);
  EXPECT_EQ((DateTimeSpan::MakeNull() + DateTimeSpan(1.0, DateTimeSpan::Invalid)).GetStatus(), DateTimeSpan::Null);
  EXPECT_EQ((DateTimeSpan(1.0, DateTimeSpan::Invalid) - DateTimeSpan(1.0)).GetStatus(), DateTimeSpan::Invalid);
  EXPECT_EQ(DateTimeSpan(2.5) - DateTimeSpan(1.0), DateTimeSpan(1.5));
  EXPECT_LT(DateTimeSpan(-1.0), DateTimeSpan(0.0));
  EXPECT_FALSE(DateTimeSpan(-1.0) < DateTimeSpan(0.0, DateTimeSpan::Invalid));
  EXPECT_EQ(DateTimeSpan::MakeNull(), DateTimeSpan::MakeNull());
  EXPECT_EQ(DateTimeSpan(1.0, DateTimeSpan::Invalid).Format(L"%H"), L"Invalid DateTimeSpan");
  EXPECT_EQ(DateTimeSpan::MakeNull().Format(L"%H"), L"");
}

}  // namespace
}  // namespace platform
