/*
 * Exercises ParseDateText, which reads a date from the front of a text under a given DataFormat
 * and returns it as one number, and ParseErrorText, which turns its error codes into messages. The
 * main test is a table: each case starts from a default format, lets its function adjust it, and
 * expects either a date or an error code. Two shorter tests check what is left in the text, since
 * parsing consumes what it has read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/DataFormat.h"

namespace {

struct DateCase {
  const wchar_t* text;
  std::function<void(DataFormat&)> setUp;
  int error;  // 0: the date reads
  // Year * 10000 + month * 100 + day, so December 31, 2020 is 20201231.
  int date;
};

void Defaults(DataFormat&) {}
void TwoDigit(DataFormat& f) { f.TwoDigitYear = 1; }
// A window shorter than a century leaves some two-digit years without a match: 50 could be 1950 or
// 2050, and both lie outside 1980 to 2020.
void Narrow(DataFormat& f) {
  f.TwoDigitYear = 1;
  f.YearWindowStart = 1980;
  f.YearWindowEnd = 2020;
}
// Without separators the fields are cut by width: eight digits, or six when TwoDigitYear is set.
void FixedYmd(DataFormat& f) {
  f.DateOrder = 0;
  f.DateSeparator = DataFormat::kNoDateSeparator;
}

TEST(ParseDateText, ReadsOrRefusesEachCase) {
  // The orders 0 to 5 are YMD, YDM, MDY, MYD, DMY and DYM; 6 is refused. In the default window
  // 1950 to 2049, 49 gives 2049 and 50 gives 1950. A three-digit year counts from 1900, so 123 is
  // 2023, while 150 would be 2050 and is out of range. The day is checked against 31 and not
  // against the month, so 2/31 reads.
  const DateCase cases[] = {
      {L"12/31/2020", Defaults, 0, 20201231},
      {L"1/2/2020", Defaults, 0, 20200102},
      {L"12/31/20", Defaults, kYearOutOfRange, 0},  // 20 is the year 20
      {L"12/31/20", TwoDigit, 0, 20201231},
      {L"12/31/49", TwoDigit, 0, 20491231},
      {L"12/31/50", TwoDigit, 0, 19501231},
      {L"12/31/00", TwoDigit, 0, 20001231},
      {L"123/12/31", [](DataFormat& f) { TwoDigit(f); f.DateOrder = 0; }, 0, 20231231},
      {L"150/12/31", [](DataFormat& f) { TwoDigit(f); f.DateOrder = 0; }, kYearOutOfRange, 0},
      {L"12/31/123", TwoDigit, kDateSeparatorNotFound, 0},  // a last field ends at a blank only
      {L"12/31/2020", TwoDigit, kDateSeparatorNotFound, 0},
      {L"12/31/50", Narrow, kYearOutOfRange, 0},
      {L"501231", [](DataFormat& f) { Narrow(f); FixedYmd(f); }, 0, 20501231},
      {L"00001231", FixedYmd, kInvalidYearFormat, 0},
      {L"12/31/0000", Defaults, kYearOutOfRange, 0},
      {L"00/31/2020", Defaults, kInvalidMonthFormat, 0},
      {L"0/31/2020", Defaults, kInvalidMonthFormat, 0},
      {L"13/31/2020", Defaults, kMonthOutOfRange, 0},
      {L"12/32/2020", Defaults, kDayOutOfRange, 0},
      {L"12/00/2020", Defaults, kInvalidDayFormat, 0},
      {L"2/31/2020", Defaults, 0, 20200231},
      {L"12/31/2020X", Defaults, kDateSeparatorNotFound, 0},
      {L"\"12/31/2020", Defaults, 0, 20201231},
      {L"  12/31/2020", Defaults, 0, 20201231},
      {L"Date", Defaults, kDateSeparatorNotFound, 0},
      {L"", Defaults, kDateNotFound, 0},
      {L"31.12.2020", [](DataFormat& f) { f.DateOrder = 4; f.DateSeparator = 1; }, 0, 20201231},
      {L"20201231", FixedYmd, 0, 20201231},
      {L"2020-31-12", [](DataFormat& f) { f.DateOrder = 1; f.DateSeparator = 2; }, 0, 20201231},
      {L"12 2020 31", [](DataFormat& f) { f.DateOrder = 3; f.DateSeparator = 3; }, 0, 20201231},
      {L"31::2020::12",
       [](DataFormat& f) {
         f.DateOrder = 5;
         f.DateSeparator = DataFormat::kCustomDateSeparator;
         f.CustomDateSeparator = L"::";
       },
       0, 20201231},
      {L"12/31/", TwoDigit, kInvalidYearFormat, 0},  // an empty year is not 2000
      {L"12/31/-5", TwoDigit, kInvalidYearFormat, 0},
      {L"12/31/2020", [](DataFormat& f) { f.DateOrder = 6; }, kInvalidDateFormat, 0},
  };
  for (const DateCase& c : cases) {
    DataFormat format;
    c.setUp(format);
    std::wstring text = c.text;
    // Neither a valid date nor an error code, so the checks below can tell whether a failed parse
    // left the date alone.
    int date = -1;
    int error = -1;
    const bool ok = ParseDateText(text, date, format, error);
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(date, c.error == 0 ? c.date : -1);  // untouched on failure
  }
}

TEST(ParseDateText, LeavesWhatFollowsTheDate) {
  DataFormat format;
  int date = 0, error = 0;
  std::wstring text = L"12/31/2020 10:30";
  ASSERT_TRUE(ParseDateText(text, date, format, error));
  EXPECT_EQ(text, L"10:30");

  // With a separated date the blank after the year ends the field and is consumed; with fixed
  // widths parsing stops after the eighth digit and the blank stays.
  FixedYmd(format);
  text = L"20201231 1030";
  ASSERT_TRUE(ParseDateText(text, date, format, error));
  EXPECT_EQ(text, L" 1030");
}

TEST(ParseDateText, FailingFieldKeepsItsText) {
  DataFormat format;
  int date = 0, error = 0;
  std::wstring text = L"12/31/20";
  EXPECT_FALSE(ParseDateText(text, date, format, error));
  EXPECT_EQ(text, L"20");  // month and day were read before the year failed
}

TEST(ParseErrorText, GivesTheTextOfEachCode) {
  EXPECT_STREQ(ParseErrorText(0), L"No errors found.");
  EXPECT_STREQ(ParseErrorText(kYearOutOfRange), L"Year not in valid range.");
  EXPECT_STREQ(ParseErrorText(kDayOutOfRange), L"Day not in valid range (1 - 31).");
  EXPECT_STREQ(ParseErrorText(kInvalidNumberFormat), L"Invalid number format.");
  // Codes without a message give an empty string, not a null pointer.
  EXPECT_STREQ(ParseErrorText(15), L"");
  EXPECT_STREQ(ParseErrorText(-1), L"");
}

}  // namespace
