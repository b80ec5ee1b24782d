/*
 * Checks the forms in which grid content is copied: tab-separated text, CSV, an HTML table and the
 * bytes that reach the clipboard. The text builders take headings and a cell function, so the
 * small table in Cell is enough and no grid is needed.
 */
#include <gtest/gtest.h>

#include "app/views/GridCopyText.h"
#include "platform/UserPrompts.h"

namespace {

const std::vector<std::wstring> kHeadings{L"Strategy", L"Net Profit", L"Name"};

std::wstring Cell(int row, int column) {
  static const wchar_t* cells[2][3] = {{L"1", L"1,234.50", L"a<b"}, {L"2", L"-5.00", L"=SUM(A1)"}};
  return cells[row][column];
}

}  // namespace

TEST(GridCopyText, TabTextEndsHeaderWithCrLfAndNothingAfterLastRow) {
  EXPECT_EQ(GridTabText(kHeadings, 2, Cell),
            L"Strategy\tNet Profit\tName\r\n1\t1,234.50\ta<b\r\n2\t-5.00\t=SUM(A1)");
  // Columns and no rows: the header line alone.
  EXPECT_EQ(GridTabText(kHeadings, 0, Cell), L"Strategy\tNet Profit\tName\r\n");
}

TEST(GridCopyText, CsvQuotesCommasAndDisarmsFormulas) {
  // The range reads first row, first column, last row, last column, ends included: rows 0 to 1 and
  // columns 1 to 2.
  EXPECT_EQ(GridCsvText(kHeadings, {0, 1, 1, 2}, Cell),
            L"Net Profit,Name\r\n\"1,234.50\",a<b\r\n-5.00,'=SUM(A1)");
  // A last row of -1 lies before row 0, so the header alone remains.
  EXPECT_EQ(GridCsvText(kHeadings, {0, 0, -1, 0}, Cell), L"Strategy\r\n");
}

TEST(GridCopyText, HtmlTableEscapesCells) {
  EXPECT_EQ(GridHtmlText(kHeadings, {0, 1, 0, 2}, Cell),
            L"<TABLE BORDER=1>\r\n <TR>\r\n  <TH>Net Profit</TH>\r\n  <TH>Name</TH>\r\n </TR>\r\n"
            L" <TR>\r\n  <TD>1,234.50</TD>\r\n  <TD>a&lt;b</TD>\r\n </TR>\r\n</TABLE>\r\n");
}

TEST(GridCopyText, ClipboardGetsWindows1252BytesWithZero) {
  platform::SetClipboard(nullptr);
  ASSERT_TRUE(CopyGridText(nullptr, L"\u20ac1\t\u00e9"));
  // The literal is split after \x80 because a hex escape would otherwise take the digit 1 as well.
  EXPECT_EQ(platform::InProcessClipboardBytes(), std::string("\x80" "1\t\xe9", 4) + std::string(1, '\0'));
}
