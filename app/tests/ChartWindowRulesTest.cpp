/*
 * Checks the small text rules for chart windows and result views: how a tab, a question or a
 * caption is worded, and how a saved window name leads back to its chart record. The chart rules
 * work on plain values and an array of records; the caption rules read a CVarkelDoc, with null
 * standing for no open project.
 */
#include <gtest/gtest.h>

#include "app/frame/ChartWindowRules.h"
#include "app/frame/ResultViewCaptions.h"
#include "files/CVarkelDoc.h"

namespace {

TEST(ChartWindowRules, TabTextQuestionAndSavedName) {
  EXPECT_EQ(ChartTabText(L"ES"), L"ES");
  EXPECT_EQ(ChartTabText(L""), L"...");
  EXPECT_EQ(ChartRemovalQuestion(L"ES"), L"Remove chart window ES from project document?");
  // The largest chart number still fits the 12 characters a window name may have.
  EXPECT_EQ(ChartSavedName(2147483647), L"2147483647");
  EXPECT_LT(ChartSavedName(2147483647).size(), 12u);
  EXPECT_EQ(ChartSavedName(7), L"7");
}

// Records 1 and 2 share the number 3, and the lookup must give index 1, the first of them.
TEST(ChartWindowRules, SavedNamesFindTheFirstRecordWithTheirNumber) {
  GPArray<ChartObject> charts;
  charts.SetSize(3);
  charts[0].chartNumber = 1;
  charts[1].chartNumber = 3;
  charts[2].chartNumber = 3;
  const struct {
    const wchar_t* name;
    std::int32_t index;
  } cases[] = {
      {L"1", 0},  {L"3", 1},           {L" 3", 1},         {L"3 tabs", 1},  // a number, then anything
      {L"7", -1},                                                          // no such chart
      {L"", -1},  {L"99999999999", -1}, {L"-99999999999", -1},             // no name, beyond an int
      {L"chart", -1},                                                      // reads as 0: no chart has 0
  };
  for (const auto& c : cases) EXPECT_EQ(ChartIndexOfSavedName(c.name, charts), c.index) << c.name;
  // A name without leading digits reads as 0, so "chart" finds a record as soon as one carries
  // that number.
  charts[0].chartNumber = 0;
  EXPECT_EQ(ChartIndexOfSavedName(L"chart", charts), 0);

  // The result points into the array itself, so a change made through it reaches the stored
  // record.
  EXPECT_EQ(FindChartRecord(charts, 3), &charts[1]);
  EXPECT_EQ(FindChartRecord(charts, 9), nullptr);
}

TEST(ResultViewCaptions, ListCaptionsNameTheirOwnSelectedMember) {
  CVarkelDoc doc;
  EXPECT_EQ(ResultsListCaption(L"Build Results", nullptr, false), L"Build Results");
  EXPECT_EQ(TradingOrdersCaption(nullptr), L"Trading Orders");
  for (std::int32_t number : {12, 40}) {
    GPGenome member;
    member.MemberNumber = number;
    doc.buildResults.AddMember(member);
  }
  GPGenome top;
  top.MemberNumber = 7;
  doc.topResults.AddMember(top);
  // The selections are positions, not member numbers: position 1 in the build list is member 40,
  // and position 0 in the top list is member 7.
  doc.selectedBuild = 1;
  doc.selectedTop = 0;
  doc.showBuildResults = 1;
  EXPECT_EQ(ResultsListCaption(L"Build Results", &doc, false), L"Build Results (40)");
  // Each list names its own selection, wherever the project's selection is.
  EXPECT_EQ(ResultsListCaption(L"Top Results", &doc, true), L"Top Results (7)");
  EXPECT_EQ(TradingOrdersCaption(&doc), L"Trading Orders: Strategy #40");
  doc.showBuildResults = 0;
  EXPECT_EQ(TradingOrdersCaption(&doc), L"Trading Orders: Strategy #7");
  // The list has two members, so 2 is the first position past its end; the caption then leaves out
  // the number.
  doc.selectedBuild = 2;  // beyond the list
  EXPECT_EQ(ResultsListCaption(L"Build Results", &doc, false), L"Build Results");
}

}  // namespace
