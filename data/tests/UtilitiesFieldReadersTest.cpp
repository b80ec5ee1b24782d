/*
 * Pins down what the date and time field readers return for good, odd and unreadable text. A
 * fixture calls the readers with a default format and an English CRT locale, and packs the success
 * flag, value and error code into one struct that a single comparison covers. Dates are expected
 * as YYYYMMDD numbers and times as HHMMSS numbers. The useLocale argument picks the path: 1 for
 * locale parsing with a plain-number fallback, 0 for the parsers steered by the format. The last
 * tests cover a date and a time sharing one field.
 */
#include "data/UtilitiesFieldReaders.h"

#include <gtest/gtest.h>

#include <string>

#include "core/UtilitiesLocale.h"

namespace {

constexpr std::uint32_t kEnglishUS = 1033;
constexpr std::uint32_t kGerman = 1031;

struct Outcome {
  bool ok;
  int value;
  int error;
  // The defaulted comparison covers the flag, value and error together, so a right value with a
  // wrong error code still fails.
  bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a mismatch through this operator; it stands in the namespace of Outcome so
// that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{" << o.ok << ", " << o.value << ", error " << o.error << "}";
}

class FieldReadersTest : public ::testing::Test {
 protected:
  Outcome Date(std::string_view text, int useLocale, std::uint32_t lcid = kEnglishUS) {
    // The value and error start at -1, which no successful case expects, so an expected -1 means
    // the reader left that output as it was.
    Outcome o{false, -1, -1};
    o.ok = ReadDateField(text, o.value, format, useLocale, crt.get(), lcid, o.error);
    return o;
  }
  Outcome Time(std::string_view text, int useLocale, std::uint32_t lcid = kEnglishUS) {
    Outcome o{false, -1, -1};
    o.ok = ReadTimeField(text, o.value, format, useLocale, crt.get(), lcid, o.error);
    return o;
  }
  DataFormat format;
  // GoogleTest builds a new fixture for each test, so a test may reset this locale or change the
  // format without affecting the others.
  std::unique_ptr<platform::CrtLocale> crt = CreateCrtLocale(kEnglishUS);
};

TEST_F(FieldReadersTest, LocaleDatesFallBackToPlainNumbersButNotToText) {
  // The parentheses around the expected value are needed: without them the macro would split its
  // arguments at the commas inside the braces.
  EXPECT_EQ(Date("2024-01-15", 1), (Outcome{true, 20240115, 0}));
  EXPECT_EQ(Date("1/15/2024", 1), (Outcome{true, 20240115, 0}));
  EXPECT_EQ(Date("15.01.2024", 1, kGerman), (Outcome{true, 20240115, 0}));
  // The hex escape ends at the r, which is not a hex digit, so the literal needs no split.
  EXPECT_EQ(Date("15. M\xE4rz 2024", 1, kGerman), (Outcome{true, 20240315, 0}));  // ANSI text widened
  EXPECT_EQ(Date("20240115", 1), (Outcome{true, 20240115, 0}));                    // refused by the parser
  EXPECT_EQ(Date("abc", 1), (Outcome{false, 0, kInvalidDateFormat}));
  EXPECT_EQ(Date("0", 1), (Outcome{false, 0, kInvalidDateFormat}));
  // The number does not fit an int: the value stops at the largest 32-bit int and the read still
  // fails, so the value alone does not show failure.
  EXPECT_EQ(Date("99999999999", 1), (Outcome{false, 2147483647, kInvalidDateFormat}));
  // Without a CRT locale the runtime's own reads the number.
  crt.reset();
  EXPECT_EQ(Date("20240115", 1), (Outcome{true, 20240115, 0}));
}

TEST_F(FieldReadersTest, LocaleTimesZeroNumbersAndUnreadableText) {
  EXPECT_EQ(Time("09:30", 1), (Outcome{true, 93000, 0}));
  // 12:15 AM is hour 0 and minute 15, hence 0 * 10000 + 15 * 100 = 1500.
  EXPECT_EQ(Time("12:15 AM", 1), (Outcome{true, 1500, 0}));
  // Digits without a colon are taken as the number itself: 930 here, against 93000 for "09:30".
  EXPECT_EQ(Time("0930", 1), (Outcome{true, 930, 0}));
  EXPECT_EQ(Time("0000", 1), (Outcome{true, 0, 0}));
  EXPECT_EQ(Time("", 1), (Outcome{true, 0, 0}));
  EXPECT_EQ(Time("  ", 1), (Outcome{true, 0, 0}));
  // An overflowing time gives 0 and its own error code, unlike the date reader, which keeps the
  // largest int.
  EXPECT_EQ(Time("99999999999", 1), (Outcome{false, 0, kTimeOutOfRange}));
  // Formerly read as midnight without a word.
  EXPECT_EQ(Time("abc", 1), (Outcome{false, 0, kInvalidTimeFormat}));
  EXPECT_EQ(Time("n/a", 1), (Outcome{false, 0, kInvalidTimeFormat}));
}

TEST_F(FieldReadersTest, DataFormatPathUsesTheFormatsParsers) {
  EXPECT_EQ(Date("12/31/2020", 0), (Outcome{true, 20201231, 0}));
  EXPECT_EQ(Date("12/31/20", 0), (Outcome{false, -1, kYearOutOfRange}));
  format.TwoDigitYear = 1;
  // The two-digit years turn between 49 and 50: 49 becomes 2049 and 50 becomes 1950.
  EXPECT_EQ(Date("12/31/49", 0), (Outcome{true, 20491231, 0}));
  EXPECT_EQ(Date("12/31/50", 0), (Outcome{true, 19501231, 0}));

  EXPECT_EQ(Time("24:00", 0), (Outcome{true, 240000, 0}));
  format.TwelveHour = 1;
  EXPECT_EQ(Time("12:15 AM", 0), (Outcome{true, 1500, 0}));
  // Hour 0 with PM counts as noon: 12 * 10000 + 30 * 100 = 123000.
  EXPECT_EQ(Time("0:30 PM", 0), (Outcome{true, 123000, 0}));
}

struct DateTimeOutcome {
  int date, time, dateRead, timeRead, error;
  bool operator==(const DateTimeOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DateTimeOutcome& o) {
  return out << "{" << o.date << ", " << o.time << ", read " << o.dateRead << "/" << o.timeRead << ", error "
             << o.error << "}";
}

TEST_F(FieldReadersTest, DateAndTimeInOneFieldOrSplitAtTheBlank) {
  auto read = [&](std::string_view text, int useLocale, std::uint32_t lcid = kEnglishUS) {
    // The read flags start at 0 and the values at -1, so a part that was not read can be told from
    // one read as 0.
    DateTimeOutcome o{-1, -1, 0, 0, -1};
    ReadDateTimeField(text, o.date, o.time, format, useLocale, o.dateRead, o.timeRead, crt.get(), lcid, o.error);
    return o;
  };
  EXPECT_EQ(read("2024-01-15 09:30:00", 1), (DateTimeOutcome{20240115, 93000, 1, 1, 0}));
  EXPECT_EQ(read("15.01.2024 17:05", 1, kGerman), (DateTimeOutcome{20240115, 170500, 1, 1, 0}));
  // Neither part reads as a locale date-time: the split reads plain numbers.
  EXPECT_EQ(read("20240115 0930", 1), (DateTimeOutcome{20240115, 930, 1, 1, 0}));
  // No blank: the whole text is the date and the empty time is 0; the code is the time reader's.
  EXPECT_EQ(read("xyz", 1), (DateTimeOutcome{0, 0, 0, 1, 0}));
  EXPECT_EQ(read("20240115 abc", 1), (DateTimeOutcome{20240115, 0, 1, 0, kInvalidTimeFormat}));

  EXPECT_EQ(read("12/31/2020 10:30", 0), (DateTimeOutcome{20201231, 103000, 1, 1, 0}));
  EXPECT_EQ(read("12/31/2020 9:5", 0), (DateTimeOutcome{20201231, 0, 1, 0, kInvalidTimeFormat}));
  // The date keeps its initial -1 and the error is 0 because the time was read; only dateRead
  // tells that the date failed.
  EXPECT_EQ(read("2020/12/31 10:30", 0), (DateTimeOutcome{-1, 103000, 0, 1, 0}));  // the order does not fit
}

TEST_F(FieldReadersTest, LongFieldsSplitWithinTheirFirst256Characters) {
  int date = -1, time = -1, dateRead = 0, timeRead = 0, error = -1;
  // The date and the blank take 9 characters, so 256 - 9 = 247 of the 300 digits fall within the
  // split.
  const std::string field = "20240115 " + std::string(300, '1');
  ReadDateTimeField(field, date, time, format, 1, dateRead, timeRead, crt.get(), kEnglishUS, error);
  EXPECT_EQ(date, 20240115);
  EXPECT_EQ(dateRead, 1);
  EXPECT_EQ(timeRead, 0);  // 247 digits: out of range
  EXPECT_EQ(error, kTimeOutOfRange);
}

}  // namespace
