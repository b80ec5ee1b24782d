/*
 * Checks how the first line of a price file is recognised as a heading line and turned into column
 * labels. DetectHeadingLine fills a FileColumns, and ApplyHeadingLine sets up a SymbolData from
 * the same kind of line. A heading that names no price column still unclaimed becomes an indicator
 * column, whose text is either kept as the indicator's statement or refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "data/HeadingDetection.h"
#include "data/SymbolData.h"

namespace {

ParseSettings Commas() { return BuildParseSettings(false, true, false, false, DataFormat(), 1033); }

struct HeadingCase {
  const char* text;
  bool heading;
  std::vector<std::int32_t> labels;
  std::vector<std::wstring> statements;  // of the indicators, in column order
};

TEST(HeadingDetection, FirstLineNamesTheColumns) {
  // Spelling decides, not position: date is known, yet DATE,TIME,OPEN is no heading line. A
  // repeated column turns into an indicator, so Upticks after Up Ticks gets label 9. A blank
  // heading gets 10 and no indicator.
  const HeadingCase cases[] = {
      {"Date,Time,Open,High,Low,Close,Vol,OI\n1,2,3,4,5,6,7,8\n", true, {0, 1, 2, 3, 4, 5, 6, 9}, {L"OI"}},
      {"DATE,TIME,OPEN\n", false, {}, {}},
      {"<Date>,<Time>,<Close>\r\n", true, {0, 1, 5}, {}},
      {"Date,Date\n", true, {0, 9}, {L"Date"}},
      {"Date,Up Ticks,Down-Volume,Upticks", true, {0, 7, 8, 9}, {L"Upticks"}},
      {"date,O,H,L,C,v", true, {0, 2, 3, 4, 5, 6}, {}},
      {"Date,   ,Close\n", true, {0, 10, 5}, {}},
      {"\xEF\xBB\xBF\r\n\"Date\",\"Close\",\"My Ind\"\n", true, {0, 5, 9}, {L""}},
      {"20200102,1,2\n", false, {}, {}},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.text);
    FileColumns columns;
    std::vector<std::wstring> refused;
    ASSERT_EQ(DetectHeadingLine(c.text, Commas(), columns, &refused), c.heading);
    if (!c.heading) {
      EXPECT_TRUE(columns.indicators.empty());
      EXPECT_EQ(columns.labels[0], ColIgnore);
      continue;
    }
    ASSERT_EQ(columns.count, static_cast<std::int32_t>(c.labels.size()));
    for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(columns.labels[i], c.labels[i]) << i;
    ASSERT_EQ(columns.indicators.size(), c.statements.size());
    for (std::size_t i = 0; i < c.statements.size(); ++i) {
      EXPECT_EQ(columns.indicators[i].CodeStatement, c.statements[i]);
      EXPECT_EQ(columns.indicators[i].ReturnType, 8);
      // This map is one-based: in the first case OI is column 7 and indicators[0], so indicator[7]
      // is 1.
      EXPECT_EQ(columns.indicator[columns.indicators[i].Column], static_cast<std::int32_t>(i) + 1);
    }
  }
}

TEST(HeadingDetection, HeadingThatIsNoIndicatorCallIsRefusedAndNamed) {
  FileColumns columns;
  std::vector<std::wstring> refused;
  ASSERT_TRUE(DetectHeadingLine("Date,Close,x;rm -rf,Open Int\n", Commas(), columns, &refused));
  ASSERT_EQ(columns.indicators.size(), 2u);
  // A refused heading keeps its indicator entry, only with an empty statement. The refusal text
  // counts columns from 1, so Open Int at index 3 is named as 4.
  EXPECT_EQ(columns.indicators[0].CodeStatement, L"");
  EXPECT_EQ(columns.indicators[1].CodeStatement, L"");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1], L"4: Open Int");
}

TEST(HeadingDetection, ColumnsStopAtOneThousand) {
  std::string line = "Date";
  for (int i = 1; i < 1200; ++i) line += ",c" + std::to_string(i);
  FileColumns columns;
  ASSERT_TRUE(DetectHeadingLine(line.c_str(), Commas(), columns));
  EXPECT_EQ(columns.count, kMaxFileColumns);
  // Of the 1,000 columns kept, Date is no indicator, which leaves 999.
  EXPECT_EQ(columns.indicators.size(), 999u);
}

TEST(HeadingDetection, RecordTakesTheHeadingsHeadless) {
  DiscardOutputMessages();
  SymbolData symbol;
  ASSERT_TRUE(ApplyHeadingLine(symbol, "Date,Close,OI\n20200102,1.5,7\n"));
  ASSERT_EQ(symbol.ColumnLabels.GetSize(), 3);
  EXPECT_EQ(symbol.ColumnLabels[1], ColClose);
  EXPECT_EQ(symbol.ColumnLabels[2], ColIndicator);
  ASSERT_EQ(symbol.CustInds.GetSize(), 1);
  // Column counts from 0, unlike the number in a refusal text.
  EXPECT_EQ(symbol.CustInds[0].Column, 2);

  SymbolData plain;
  const std::int32_t before = plain.ColumnLabels.GetSize();
  EXPECT_FALSE(ApplyHeadingLine(plain, "20200102,1.5,7\n"));
  EXPECT_EQ(plain.ColumnLabels.GetSize(), before);
}

}  // namespace
