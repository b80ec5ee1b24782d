/*
 * Runs the time and number parsers over tables of texts and formats, then feeds random texts under
 * random formats to the date, time and number parsers. Each table row starts from a default
 * DataFormat, adjusts it through a small function and compares both the value and the error code.
 * The two parsers report differently: the time parser writes its code and time on every outcome
 * tested, while the number parser leaves the code alone on success and the value alone on failure.
 * Callers therefore have to preset those outputs, and the tests do so with values that cannot be
 * mistaken for results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/DataFormat.h"

namespace {

using SetUp = std::function<void(DataFormat&)>;

void Defaults(DataFormat&) {}
void Seconds(DataFormat& f) { f.TimeWithSeconds = 1; }
void Twelve(DataFormat& f) { f.TwelveHour = 1; }

// The time is one integer in HHMMSS form, so 17:30 is 17 * 10000 + 30 * 100 = 173000. An error of
// 0 means the text was read.
struct TimeCase {
  const wchar_t* text;
  SetUp setUp;
  int error;
  int time;
};

TEST(ParseTimeText, ReadsOrRefusesEachCase) {
  // One-digit hours are read but one-digit minutes are refused, as 0:00 and 9:5 show. The hour
  // limit is 24, or 12 on a twelve-hour clock, where 12:15 AM becomes 1500 (00:15:00) and 5:30 PM
  // becomes 173000. Symbols match in all capitals or all small letters, so Pm fails. Without
  // TwelveHour a trailing PM is ignored and 5:30 PM stays 53000.
  const TimeCase cases[] = {
      {L"17:30", Defaults, 0, 173000},
      {L"24:00", Defaults, 0, 240000},
      {L"0:00", Defaults, 0, 0},
      {L"25:00", Defaults, kTimeOutOfRange, 0},
      {L"9:5", Defaults, kInvalidTimeFormat, 0},
      {L"17:60", Defaults, kTimeOutOfRange, 0},
      {L"1730", Defaults, kInvalidTimeFormat, 0},
      {L"abc", Defaults, kInvalidTimeFormat, 0},
      {L"ab:cd", Defaults, kInvalidTimeFormat, 0},
      {L"17:\t30 ", Defaults, 0, 173000},
      {L"\"09:30", Defaults, 0, 93000},
      {L"17:30:15", Seconds, 0, 173015},
      {L"17:30", Seconds, kInvalidTimeFormat, 0},
      {L"17:30:60", Seconds, kTimeOutOfRange, 0},
      {L"173015", [](DataFormat& f) { f.NoTimeSeparator = 1; Seconds(f); }, 0, 173015},
      {L"0930", [](DataFormat& f) { f.NoTimeSeparator = 1; }, 0, 93000},
      {L"5:30 PM", Twelve, 0, 173000},
      {L"12:15 AM", Twelve, 0, 1500},
      {L"12:15 PM", Twelve, 0, 121500},
      {L"0:30 PM", Twelve, 0, 123000},
      {L"5:30 pm", Twelve, 0, 173000},
      {L"5:30 Pm", Twelve, kInvalidTimeFormat, 0},
      {L"13:00 PM", Twelve, kTimeOutOfRange, 0},
      {L"5:30", Twelve, kInvalidTimeFormat, 0},
      {L"5:30 AM", Twelve, 0, 53000},
      {L"5:30 PM", Defaults, 0, 53000},
      {L"5:30 p.m.", [](DataFormat& f) { Twelve(f); f.PmSymbol = 1; }, 0, 173000},
      {L"5:30:10 nachm.",
       [](DataFormat& f) {
         Twelve(f);
         Seconds(f);
         // The custom text counts only when PmSymbol selects it, so both fields are set. The
         // symbol is in capitals and the text in small letters to show that either case matches.
         f.PmSymbol = DataFormat::kCustomAmPmSymbol;
         f.CustomPmSymbol = L"NACHM.";
       },
       0, 173010},
      // Empty custom symbols are found in any text.
      {L"5:30", [](DataFormat& f) { Twelve(f); f.PmSymbol = 2; }, 0, 173000},
      {L"12:30", [](DataFormat& f) { Twelve(f); f.AmSymbol = 2; }, 0, 3000},
      // Unreadable parts are errors, not zeros.
      {L":30", Defaults, kInvalidTimeFormat, 0},
      {L"17:-5", Defaults, kTimeOutOfRange, 0},
  };
  for (const TimeCase& c : cases) {
    DataFormat format;
    c.setUp(format);
    std::wstring text = c.text;
    // Starting both at -1 proves that the parser writes them: the code must become 0 on success
    // and the time 0 on failure.
    int time = -1;
    int error = -1;
    const bool ok = ParseTimeText(text, time, format, error);
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(time, c.time);  // 0 on failure
  }
}

// Blank text returns true with time 0, which is also what midnight gives, so a caller has to look
// at the code to tell them apart.
TEST(ParseTimeText, EmptyTextIsReportedByCodeOnly) {
  DataFormat format;
  for (const wchar_t* blank : {L"", L"   ", L"\t \t"}) {
    std::wstring text = blank;
    int time = -1, error = -1;
    EXPECT_TRUE(ParseTimeText(text, time, format, error));
    EXPECT_EQ(error, kTimeNotFound);
    EXPECT_EQ(time, 0);
  }
}

struct NumberCase {
  const wchar_t* text;
  SetUp setUp;
  double value;
};

TEST(ParseNumberText, ReadsEachCase) {
  // Characters that are neither digits nor symbols of the format are dropped, as in $ 1 234. Only
  // the first decimal symbol counts, so 1.2.3 reads as 1.23. The whole part stops at 2147483647,
  // the largest 32-bit signed value. A minus may lead or trail, but brackets negate only as a
  // pair: (12 stays 12.
  const NumberCase cases[] = {
      {L"1,234.56", Defaults, 1234.56},
      {L"-12.5", Defaults, -12.5},
      {L"12.5-", Defaults, -12.5},
      {L"\"7\"", Defaults, 7},
      {L"1.2.3", Defaults, 1.23},
      {L"0.05", Defaults, 0.05},
      {L"0", Defaults, 0},
      {L"$ 1 234", Defaults, 1234},
      {L"3000000000", Defaults, 2147483647},
      {L"1.234,56", [](DataFormat& f) { f.DecimalSymbol = 1; }, 1234.56},
      {L"1'5", [](DataFormat& f) { f.DecimalSymbol = 2; }, 1.5},
      {L"(12.50)", [](DataFormat& f) { f.NegativeSymbol = 1; }, -12.5},
      {L"(12", [](DataFormat& f) { f.NegativeSymbol = 1; }, 12},
      {L"12.50 CR", [](DataFormat& f) { f.NegativeSymbol = 2; f.CustomNegativeSymbol = L"CR"; }, -12.5},
      {L"5", [](DataFormat& f) { f.NegativeSymbol = 2; }, -5},
      {L"1234", [](DataFormat& f) { f.DecimalSymbol = 3; }, 0.234},
      {L"1 dp 5", [](DataFormat& f) { f.DecimalSymbol = 3; f.CustomDecimalSymbol = L"dp"; }, 1.5},
  };
  for (const NumberCase& c : cases) {
    DataFormat format;
    c.setUp(format);
    std::wstring text = c.text;
    double value = -99;
    int error = 5;
    SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
    EXPECT_TRUE(ParseNumberText(text, value, format, error));
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(error, 5);  // success leaves the code as it was
  }
}

TEST(ParseNumberText, TextWithoutDigitsIsAnError) {
  DataFormat format;
  // The two codes separate text that holds something other than a number from text with nothing
  // left once blanks and quotes are gone. In both cases the value keeps its preset -99.
  const struct {
    const wchar_t* text;
    int error;
  } cases[] = {{L"abc", kInvalidNumberFormat}, {L"-", kInvalidNumberFormat},
               {L"", kNumberNotFound},        {L"  ", kNumberNotFound},
               {L"\"\"", kNumberNotFound}};
  for (const auto& c : cases) {
    std::wstring text = c.text;
    double value = -99;
    int error = 0;
    EXPECT_FALSE(ParseNumberText(text, value, format, error)) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(value, -99);
  }
}

// The caller's own string is edited, so code that still needs the original must pass a copy. With
// the default period as decimal symbol the comma is dropped, and 1,5 reads as 15.
TEST(ParseNumberText, RemovesDoubleQuotesFromTheText) {
  DataFormat format;
  std::wstring text = L"\"1,5\"";
  double value = 0;
  int error = 0;
  ASSERT_TRUE(ParseNumberText(text, value, format, error));
  EXPECT_EQ(text, L"1,5");
  EXPECT_DOUBLE_EQ(value, 15);
}

}  // namespace

namespace {

// Whatever the text and however odd the record, the parsers answer with a result
// and a code of their table; they never read outside the text.
TEST(DataFormatParsers, AnyTextUnderAnyFormatGivesAnAnswer) {
  const wchar_t alphabet[] = L"0123456789/.: -,'\"\tAPMapm()x";
  // A fixed seed gives the same texts and formats on every run, so a failure can be repeated.
  unsigned seed = 777;
  // The shift keeps the upper bits, because the low bits of such a generator repeat after short
  // cycles. Unsigned arithmetic makes the overflow well defined.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 5000; ++round) {
    DataFormat f;
    f.TwoDigitYear = next() % 2;
    // Yields -1 to 6, so negative selectors occur too. The cast comes before the subtraction; in
    // unsigned arithmetic 0 - 1 would wrap to a huge number.
    f.DateSeparator = static_cast<int>(next() % 8) - 1;
    f.CustomDateSeparator = std::wstring(next() % 3, L'/');
    f.DateOrder = static_cast<int>(next() % 8) - 1;
    f.NoTimeSeparator = next() % 2;
    f.TimeWithSeconds = next() % 2;
    f.TwelveHour = next() % 2;
    f.AmSymbol = static_cast<int>(next() % 4) - 1;
    f.PmSymbol = static_cast<int>(next() % 4) - 1;
    f.DecimalSymbol = static_cast<int>(next() % 5) - 1;
    f.NegativeSymbol = static_cast<int>(next() % 4) - 1;
    std::wstring text;
    // At most 15 characters. The - 1 leaves out the terminating null of the alphabet literal.
    for (unsigned i = next() % 16; i > 0; --i) text += alphabet[next() % (std::size(alphabet) - 1)];

    int value = 0, error = 0;
    double number = 0;
    // Each parser gets its own copy, since parsing can change the text, as the removal of quotes
    // does.
    std::wstring copy = text;
    const bool date = ParseDateText(copy, value, f, error);
    EXPECT_TRUE(error >= 0 && error <= 9 && (error == 0) == date) << testing::PrintToString(text);
    copy = text;
    // The returned bool is not compared with the code here, unlike for dates, because blank text
    // returns true together with a nonzero code.
    ParseTimeText(copy, value, f, error);
    EXPECT_TRUE(error == 0 || (error >= 10 && error <= 12)) << testing::PrintToString(text);
    copy = text;
    // Needed because a successful number parse does not touch the code; one left by the time
    // parser, 10 to 12, would fail the check below.
    error = 0;
    ParseNumberText(copy, number, f, error);
    EXPECT_TRUE(error == 0 || error == 13 || error == 14) << testing::PrintToString(text);
  }
}

}  // namespace
