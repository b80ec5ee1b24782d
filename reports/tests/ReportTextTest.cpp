#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/Report.h"
#include "reports/ReportMarkup.h"
#include "reports/ReportPrint.h"
#include "reports/tests/ReportTestSupport.h"

namespace {

using Cells = std::vector<std::wstring>;

TEST(ReportMarkup, CellsCodesAndEscapes) {
  struct Case {
    const wchar_t* line;
    Cells cells;
  };
  const Case cases[] = {
      {L"a\\f\\fb", {L"a", L" ", L"b"}},
      {L"a\\fb\\f", {L"a", L"b"}},
      {L"C:\\\\Data\\\\ES.txt", {L"C:\\Data\\ES.txt"}},
      {L"\\Net Points\\f", {L"Net Points"}},
      {L"\\N\\B x", {L"NB x"}},  // codes are lower-case only
      {L"\\t\\h  \\fAll Trades\\f", {L"  ", L"All Trades"}},
      {L"\\s\\e", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseReportLine(c.line, ReportNormal, ReportNormal).cells, c.cells) << c.line;

  const ReportMarkupLine upper = ParseReportLine(L"\\Nx", ReportBold, ReportNormal);
  EXPECT_EQ(upper.style, ReportBold);
  const ReportMarkupLine row = ParseReportLine(L"\\t\\h\\bx\\e", ReportNormal, ReportNormal);
  EXPECT_EQ(row.style, ReportBold);  // the last style code wins
  EXPECT_TRUE(row.tableStart);
  EXPECT_TRUE(row.tableEnd);
}

// Layout with lineGap 5 and fonts 12 / 15 high: lineHeight 17, heading advance 20.
class ReportLayoutTest : public ::testing::Test {
 protected:
  Report report;
  FixedMetricsCanvas canvas;
  void Lay(const std::vector<std::wstring>& lines, int clientHeight = 100, int clientWidth = 100) {
    report.Layout(lines, clientHeight, clientWidth, canvas);
  }
  int Y(int i) const { return report.lines[i].y; }
};

TEST_F(ReportLayoutTest, HeadingAndBoldGapsAndSpacerStyle) {
  Lay({L"\\hFirst", L"\\hSecond", L"\\bBold", L"\\hThird", L"\\nNormal after heading", L"\\bB", L"\\s", L"after"});
  EXPECT_EQ(report.lineHeight, 17);
  EXPECT_EQ(Y(0), 0);                // a heading as first line gets no gap
  EXPECT_EQ(Y(1), 20);               // nor one right after a heading
  EXPECT_EQ(Y(2), 20 + 20 + 5);      // bold after a heading moves down one gap
  EXPECT_EQ(Y(3), 45 + 17 + 5);      // heading after bold: one gap
  EXPECT_EQ(Y(4), 67 + 20);          // normal after heading: none
  EXPECT_EQ(report.lines[7].style, ReportBold);  // the style before the spacer returns
  EXPECT_EQ(Y(7), Y(6) + 10);        // a spacer advances two gaps
}

TEST_F(ReportLayoutTest, TableColumnsFollowTheWidestCellButNotTheLastCell) {
  Lay({L"\\bHeader", L"\\t\\h  \\fAll Trades\\fLong\\fShort\\f", L"\\nClosed Trade Net Profit\\f$1.00\\f$2.00\\f$3.00\\f",
       L"Total R\\f1\\f2\\fa very long last cell indeed\\f", L"\\s\\e"});
  const int charWidth = 10;
  const int first = static_cast<int>(std::wstring(L"Closed Trade Net Profit").size()) * 10;  // normal font
  const int allTrades = static_cast<int>(std::wstring(L"All Trades").size()) * 12;         // heading font
  const int longCol = 5 * 10;  // "$2.00" is wider than the heading "Long"
  for (int i : {1, 2, 3}) {
    ASSERT_EQ(report.lines[i].cellCount, 4);
    EXPECT_EQ(report.lines[i].columnX[1], first + 2 * charWidth);
    EXPECT_EQ(report.lines[i].columnX[2], first + allTrades + 4 * charWidth);
    EXPECT_EQ(report.lines[i].columnX[3], first + allTrades + longCol + 6 * charWidth);
  }
  const int lastStart = report.lines[3].columnX[3];
  EXPECT_EQ(report.contentWidth, lastStart + 28 * 10);  // widens the content, not the column
  EXPECT_EQ(report.lines[4].cellCount, 0);
  EXPECT_EQ(report.totalWidth, report.leftMargin + 2 * charWidth + report.contentWidth);
  EXPECT_EQ(report.pageWidth, report.totalWidth);
}

TEST_F(ReportLayoutTest, EmptyListKeepsTotalsAndScrollingMovesInProportion) {
  std::vector<std::wstring> many(100, L"line");
  Lay(many, 170, 100);
  const int totalHeight = report.totalHeight;
  EXPECT_EQ(totalHeight, 45 + 5 + 17 + 100 * 17);
  EXPECT_EQ(report.vertScroll.nMax, totalHeight / 17);
  EXPECT_EQ(report.vertScroll.nPage, 10);
  Lay({});
  EXPECT_EQ(report.totalHeight, totalHeight);
  EXPECT_EQ(report.vertScroll.nPage, 10);

  report.OnVScroll(ScrollBottom, 0, 170);
  EXPECT_EQ(report.vertOffset, totalHeight - 170);
  EXPECT_EQ(report.vertScroll.nPos, report.vertScroll.Limit());
  report.OnVScroll(ScrollLineDown, 0, 170);  // already at the end
  EXPECT_EQ(report.vertOffset, totalHeight - 170);
  report.OnVScroll(ScrollTop, 0, 170);
  EXPECT_EQ(report.vertOffset, 0);
  report.OnVScroll(ScrollThumbTrack, 1000, 170);
  EXPECT_EQ(report.vertScroll.nPos, report.vertScroll.Limit());

  report.OnSize(totalHeight + 10, 100);  // everything fits: back to the top
  EXPECT_EQ(report.vertOffset, 0);
}

TEST_F(ReportLayoutTest, WindowDrawsOnlyTheVisibleBand) {
  std::vector<std::wstring> many(50, L"x");
  Lay(many);
  report.Draw(canvas, 0, report.topMargin - 17 * 20, 100);
  ASSERT_FALSE(canvas.drawn.empty());
  EXPECT_LT(canvas.drawn.size(), 12u);
  for (const auto& d : canvas.drawn) {
    EXPECT_GT(d.y, -report.lineHeight);
    EXPECT_LT(d.y, 100);
  }
}

TEST(ReportPrint, FontFitsSevenInchesAndPagesBreakWithHeaders) {
  EXPECT_EQ(FitPrintFontHeight(7 * 1440), 200);
  EXPECT_EQ(FitPrintFontHeight(14 * 1440), 100);
  EXPECT_EQ(PrintPageBottom(3300, 300), 11 * 1440 - 1440);

  Report report;
  FixedMetricsCanvas printer;
  report.printing = 1;
  report.pageBottom = 1152 + 2000;  // about seven lines a page
  std::vector<std::wstring> lines(30, L"row");
  PrintReportPages(report, lines, printer, L"12/14/2026 11:00 AM");
  EXPECT_EQ(report.fontHeight, 200);
  EXPECT_EQ(report.leftMargin, 1080);
  EXPECT_GT(printer.pages, 3);
  EXPECT_EQ(report.pageNumber, printer.pages);

  std::vector<FixedMetricsCanvas::Drawn> headers;
  for (const auto& d : printer.drawn)
    if (d.text.find(L" Page ") != std::wstring::npos) headers.push_back(d);
  ASSERT_EQ(static_cast<int>(headers.size()), printer.pages);
  const std::wstring third = L"12/14/2026 11:00 AM Page 3";
  EXPECT_EQ(headers[2].text, third);
  EXPECT_EQ(headers[2].x + static_cast<int>(third.size()) * 10, 11160);  // right-aligned to the page width
  EXPECT_EQ(headers[2].y, 1152 - 4 * 72 - 200);
  // A line below pageBottom stays on its page; the next begins at the top margin.
  for (std::size_t i = 1; i < printer.drawn.size(); ++i) {
    if (printer.drawn[i].text.find(L" Page ") != std::wstring::npos && i + 1 < printer.drawn.size() &&
        printer.drawn[i + 1].text == L"row") {
      EXPECT_EQ(printer.drawn[i + 1].y, 1152 + report.lineHeight);
    }
  }

  // A report 14 inches wide prints at half height.
  Report wide;
  FixedMetricsCanvas widePrinter;
  wide.printing = 1;
  wide.pageBottom = 100000;
  PrintReportPages(wide, {std::wstring(14 * 1440 / 10, L'x')}, widePrinter, L"d");
  EXPECT_EQ(wide.fontHeight, 100);
}

}  // namespace
