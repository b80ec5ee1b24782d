/*
 * Checks that a grid takes its cell texts from a callback for the cells it shows, so that a
 * million rows stay cheap, and that column widths follow the texts seen and the user's dragging.
 * The last test covers a separate piece, the check of typed integers, which returns a prompt on
 * bad input and an empty string on success.
 */
#include "ui/VirtualGrid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <utility>

#include "ui/IntegerField.h"

namespace {

TEST(VirtualGrid, AsksOnlyForTheCellsItShows) {
  ui::VirtualGrid grid;
  std::set<std::pair<int, int>> asked;
  grid.setContents(1000000, {QStringLiteral("Bar"), QStringLiteral("A")}, {50, 75}, [&](int row, int column) {
    asked.insert({row, column});
    return QString::number(row);
  });
  grid.resize(300, 400);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // Forces a paint now, so that the callback has run before its requests are counted.
  grid.repaint();
  EXPECT_EQ(grid.model()->rowCount(), 1000000);
  EXPECT_FALSE(asked.empty());
  // The two columns hold two million cells; the limit of 500 equals 250 full rows, and the set
  // counts repeated requests once.
  EXPECT_LT(asked.size(), 500u);
}

// A long cell far down the list widens its column once it is scrolled into
// view, and not before: the first rows alone are measured up front.
TEST(VirtualGrid, WidensColumnsAsLongerCellsComeIntoView) {
  ui::VirtualGrid grid;
  const QString longText = QStringLiteral("Enter at a Percent Limit, a long order name");
  grid.setContents(5000, {QStringLiteral("Bar"), QStringLiteral("Order")}, {50, 40}, [&](int row, int column) {
    return column == 1 && row == 4000 ? longText : QString::number(row);
  });
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const int needed = grid.fontMetrics().horizontalAdvance(longText);
  EXPECT_LT(grid.columnWidth(1), needed);
  // Selecting the row scrolls it into view, and that is what gets its text measured.
  grid.selectRow(4000);
  EXPECT_GT(grid.columnWidth(1), needed);
  grid.resize(400, 600);
  EXPECT_GT(grid.columnWidth(1), needed);  // it never narrows again by itself
}

TEST(VirtualGrid, ReportsHeadingClicksAndKeepsWidenedColumns) {
  ui::VirtualGrid grid;
  // Three headings but two widths: the last column is given none.
  grid.setContents(3, {QStringLiteral("Bar"), QStringLiteral("A"), QStringLiteral("B")}, {50, 75},
                   [](int, int) { return QString(); });
  grid.show();
  QSignalSpy clicks(&grid, &ui::VirtualGrid::columnClicked);
  emit grid.horizontalHeader()->sectionClicked(2);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 2);

  grid.horizontalHeader()->resizeSection(1, 300);  // as the user drags it
  grid.setContents(3, {QStringLiteral("Bar"), QStringLiteral("A"), QStringLiteral("B")}, {50, 75},
                   [](int, int) { return QString(); });
  // The dragged 300 wins over the 75 passed again.
  EXPECT_EQ(grid.columnWidth(1), 300);
  grid.setHeading(2, QStringLiteral("Close"));
  EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Close"));
}

TEST(IntegerField, PromptsAsTheFrameworkDoes) {
  int value = 7;
  EXPECT_EQ(ui::CheckIntegerText(QString(), 0, INT_MAX, value), QStringLiteral("Enter an integer."));
  // -3 is a whole number but below 0, so the prompt names the range; 1.5 is no integer and gets
  // the plain prompt.
  EXPECT_EQ(ui::CheckIntegerText(QStringLiteral("-3"), 0, INT_MAX, value),
            QStringLiteral("Enter an integer between 0 and 2147483647."));
  EXPECT_EQ(ui::CheckIntegerText(QStringLiteral("1.5"), 0, INT_MAX, value), QStringLiteral("Enter an integer."));
  // Rejected texts leave the caller's value alone.
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(ui::CheckIntegerText(QStringLiteral(" 42 "), 0, INT_MAX, value).isEmpty());
  EXPECT_EQ(value, 42);
}

}  // namespace
