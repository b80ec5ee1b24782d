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

}  // namespace
