/*
 * Checks the list of strategy logic options, addressed by index from 0 to 12, and the setters
 * behind it. SetLogicFlag, SetLogicTime and the other setters write to the document's CodeSettings
 * or genome, return whether something changed, and mark the document as modified only then. Index
 * 7 is the exit-time flag and index 8 its time; a change to either is carried on into the order
 * lists of both sides.
 */
#include "editor/options/LogicOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/document/EditorDocument.h"
#include "genome/QWGenome.h"

namespace {

class LogicOptionsTest : public ::testing::Test {
 protected:
  // The document must start unmodified, or a test could not tell whether a setter marked it.
  void SetUp() override {
    document.doc.genome.Clear();
    document.modified = false;
  }
  // Returns a reference, so tests set up values straight in the document.
  GPSettings& settings() { return document.doc.genome.CodeSettings; }
  EditorDocument document;
};

TEST_F(LogicOptionsTest, ThirteenOptionsInOrderWithDependentsDisabled) {
  EXPECT_EQ(std::wstring(LogicOptionAt(0).label), L"Wait for exit before entering new trade");
  // The leading blanks are part of the label and indent an option that depends on the one above.
  EXPECT_EQ(std::wstring(LogicOptionAt(8).label), L"   Exit after");
  EXPECT_EQ(std::wstring(LogicOptionAt(12).label), L"Place only well-formed entry orders");
  settings().EntryWindow = 0;
  settings().ExitAtTime = 1;
  settings().LimitEntriesPerDay = 0;
  settings().PriceBandLimits = 0;
  // The three flags at 0 switch off indexes 3, 5, 6 and 11; index 8 stays usable because
  // ExitAtTime is 1.
  bool expected[kLogicOptionCount] = {true, true, true, false, true, false, false, true, true, true, true, false, true};
  for (std::int32_t i = 0; i < kLogicOptionCount; ++i) EXPECT_EQ(LogicOptionEnabled(settings(), i), expected[i]) << i;
}

TEST_F(LogicOptionsTest, TheSameTimeWithinHalfASecondChangesNothing) {
  settings().EntryStartTime = platform::DateTime(0.5);
  // Only the fraction of the day is compared. 3.5 and 0.5 are both noon, and 2e-6 of a day is
  // about 0.17 seconds, below the half second that counts as a change.
  EXPECT_FALSE(SetLogicTime(document, 5, platform::DateTime(3.5 + 2e-6)));  // another day, same time
  EXPECT_FALSE(document.modified);
  EXPECT_TRUE(SetLogicTime(document, 5, platform::DateTime(0.75)));
  EXPECT_TRUE(document.modified);
  // 0.75 of a day is 18:00.
  EXPECT_EQ(settings().EntryStartTime.GetHour(), 18);

  // Two null times count as equal, while a null against a real time is a change.
  EXPECT_FALSE(TimeOfDayChanged(platform::DateTime::MakeNull(), platform::DateTime::MakeNull()));
  EXPECT_TRUE(TimeOfDayChanged(platform::DateTime::MakeNull(), platform::DateTime(0.5)));
}

TEST_F(LogicOptionsTest, ExitTimeOptionKeepsBothSidesTimeExitsInLine) {
  settings().ExitTime = platform::DateTime(0.625);  // 15:00
  // The time is set before the flag, since the flag makes the time exits from it.
  EXPECT_TRUE(SetLogicFlag(document, 7, true));
  ASSERT_EQ(document.doc.genome.LongOrders.count, 2);
  ASSERT_EQ(document.doc.genome.ShortOrders.count, 2);
  EXPECT_EQ(document.doc.genome.ShortOrders[1].type, kExitAfterTime);

  // 0.6875 * 24 is 16.5 hours, stored in the order as 1630.
  EXPECT_TRUE(SetLogicTime(document, 8, platform::DateTime(0.6875)));  // 16:30
  EXPECT_EQ(document.doc.genome.LongOrders[1].exitTime, 1630);

  EXPECT_TRUE(SetLogicFlag(document, 7, false));
  EXPECT_EQ(document.doc.genome.LongOrders.count, 1);
  EXPECT_EQ(document.doc.genome.ShortOrders.count, 1);
}

TEST_F(LogicOptionsTest, DaysEntriesAndBandSizes) {
  settings().ExitDay = 0;
  EXPECT_TRUE(SetExitDay(document, L"Friday"));
  EXPECT_EQ(settings().ExitDay, 5);
  // A text that is no day name is accepted and stored as 7.
  EXPECT_TRUE(SetExitDay(document, L"Someday"));
  EXPECT_EQ(settings().ExitDay, 7);

  // The entry count is capped, so 5000 becomes 1000.
  EXPECT_TRUE(SetMaxEntriesPerDay(document, 5000));
  EXPECT_EQ(settings().MaxEntriesPerDay, 1000);

  document.doc.genome.PriceBandSize = 2.0;
  document.modified = false;
  // A difference of 1e-7 is treated as the same size and leaves the document unmarked.
  EXPECT_FALSE(SetPriceBandSize(document, 2.0 + 1e-7));
  EXPECT_FALSE(document.modified);
  EXPECT_TRUE(SetPriceBandSize(document, 2.5));

  settings().ExitTime = platform::DateTime::MakeNull();
  document.modified = false;
  // The repair replaces a null time by a valid one without marking the document, as the user has
  // changed nothing.
  RepairLogicOptionValues(document);
  EXPECT_EQ(settings().ExitTime.GetStatus(), platform::DateTime::Valid);
  EXPECT_FALSE(document.modified);
}

}  // namespace
