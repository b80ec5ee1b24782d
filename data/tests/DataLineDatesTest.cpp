#include <gtest/gtest.h>

#include <climits>

#include "data/DataLineDates.h"

namespace {

TEST(NoteTimeDigits, KeepsTheLargestWholeLogarithm) {
  const struct {
    int time;
    int digits;  // the count after noting the time from 0
  } cases[] = {{0, 0}, {-930, 0}, {9, 0}, {10, 1}, {930, 2}, {999, 2}, {1000, 3}, {9999, 3},
               {10000, 4}, {93000, 4}, {235959, 5}, {999999999, 8}, {1000000000, 9}, {INT_MAX, 9}};
  for (const auto& c : cases) {
    int digits = 0;
    NoteTimeDigits(c.time, digits);
    EXPECT_EQ(digits, c.digits) << c.time;
  }
  int digits = 4;
  NoteTimeDigits(930, digits);  // never falls
  EXPECT_EQ(digits, 4);
  EXPECT_TRUE(TimesAreHHMM(3));
  EXPECT_FALSE(TimesAreHHMM(4));
}

// The kept day must give, bit for bit, what composing each row afresh gives:
// rows of one date, dates before 1899-12-30 (a negative day count), dates and
// times out of range, HHMM and HHMMSS.
TEST(LineDateTimes, ComposeExactlyAsEachRowAlone) {
  const int dates[] = {20120102, 20120102, 20120103, 18991229, 18991229, 18000101, 20230230, 20231301,
                       991231,   99991231, 20120104, 0,        -20120102};
  const int times[] = {0, 930, 1600, 2359, 2400, 1260, 93000, 160000, 235959, 240000, 126000, 125960, -1, 7};
  for (const bool hhmm : {true, false}) {
    LineDateTimes stamps;
    for (const int date : dates)
      for (const int time : times) {
        const platform::DateTime expected = ComposeLineDateTime(date, time, hhmm);
        const platform::DateTime got = stamps.Compose(date, time, hhmm);
        EXPECT_EQ(got.GetStatus(), expected.GetStatus()) << date << " " << time << " " << hhmm;
        EXPECT_EQ(got.Value(), expected.Value()) << date << " " << time << " " << hhmm;
      }
  }
}

}  // namespace
