#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/FieldMemo.h"

namespace {

// Every time of a trading day, as a minute file writes them.
std::string TimeText(int minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
  return text;
}

TEST(FieldMemo, KeepsADaysTimesAndNeverGivesAnotherTextsResult) {
  FieldMemo<int> memo;
  for (int minute = 0; minute < 24 * 60; ++minute) memo.Keep(TimeText(minute), minute);
  int found = 0;
  for (int minute = 0; minute < 24 * 60; ++minute) {
    const int* kept = memo.Find(TimeText(minute));
    if (kept == nullptr) continue;
    EXPECT_EQ(*kept, minute);
    ++found;
  }
  EXPECT_GT(found, 1300);  // a full day's 1440 texts barely evict each other

  // The 390 times of a session, kept day after day, stay kept.
  FieldMemo<int> session;
  for (int day = 0; day < 3; ++day)
    for (int minute = 9 * 60 + 31; minute <= 16 * 60; ++minute) session.Keep(TimeText(minute), minute);
  for (int minute = 9 * 60 + 31; minute <= 16 * 60; ++minute) {
    const int* kept = session.Find(TimeText(minute));
    ASSERT_NE(kept, nullptr) << TimeText(minute);
    EXPECT_EQ(*kept, minute);
  }
}

TEST(FieldMemo, LongTextsAreNotKept) {
  FieldMemo<int> memo;
  const std::string longText(32, '1');
  memo.Keep(longText, 1);
  EXPECT_EQ(memo.Find(longText), nullptr);
  memo.Keep(longText.substr(1), 2);
  ASSERT_NE(memo.Find(longText.substr(1)), nullptr);
  EXPECT_EQ(memo.Find(""), nullptr);
  memo.Keep("", 3);
  ASSERT_NE(memo.Find(""), nullptr);
  EXPECT_EQ(*memo.Find(""), 3);
}

}  // namespace
