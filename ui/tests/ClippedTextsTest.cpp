/*
 * Checks that the search for cut-off texts reports what does not fit, and that a fitted table
 * leaves nothing cut off. Findings builds a window with the four widths it is given and returns
 * the search's reports; the first test narrows one width at a time. The second fits a table's
 * columns to its contents, then runs the same search on it.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "ui/ColumnFit.h"
#include "ui/FittedTable.h"
#include "ui/tour/ClippedTexts.h"

namespace {

// A label, a button, a tab bar and a table, each too narrow or wide enough.
QStringList Findings(int labelWidth, int buttonWidth, int tabWidth, int columnWidth) {
  // The dialog is on the stack and deletes its child widgets when the function returns; only the
  // list of texts leaves.
  QDialog window;
  window.resize(900, 300);
  auto* label = new QLabel(QStringLiteral("Calculated price:"), &window);
  label->setGeometry(0, 0, labelWidth, 20);
  auto* button = new QPushButton(QStringLiteral("Consider None"), &window);
  button->setGeometry(0, 30, buttonWidth, 24);
  auto* tabs = new QTabBar(&window);
  tabs->addTab(QStringLiteral("Performance Report (16)"));
  tabs->setElideMode(Qt::ElideRight);
  tabs->setGeometry(0, 60, tabWidth, 24);
  auto* table = new QTableWidget(1, 1, &window);
  table->setHorizontalHeaderLabels({QStringLiteral("Return/DD Ratio")});
  table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1937.750000")));
  table->setColumnWidth(0, columnWidth);
  table->setGeometry(0, 90, 400, 150);
  window.show();
  return ui::ClippedTexts(window);
}

TEST(ClippedTexts, NamesEachTextItsWidgetCutsShort) {
  // With every width ample there must be no reports, or the narrow cases below would prove
  // nothing.
  EXPECT_EQ(Findings(300, 300, 300, 200), QStringList()) << Findings(300, 300, 300, 200).join('\n').toStdString();
  // Each row narrows a single width, so the first report must begin with that widget's kind; for
  // the narrow column the heading has to come before any cell.
  const struct {
    int label, button, tab, column;
    const char* kind;
  } cases[] = {{40, 300, 300, 200, "label"}, {300, 40, 300, 200, "button"}, {300, 300, 80, 200, "tab"},
               {300, 300, 300, 40, "heading"}};
  for (const auto& c : cases) {
    const QStringList found = Findings(c.label, c.button, c.tab, c.column);
    ASSERT_FALSE(found.isEmpty()) << c.kind;
    EXPECT_TRUE(found.front().startsWith(QLatin1String(c.kind))) << found.join('\n').toStdString();
  }
  // A column wide enough for its heading but not for its cell.
  const QStringList cell = Findings(300, 300, 300, 60);
  EXPECT_TRUE(cell.filter(QStringLiteral("cell")).size() == 1) << cell.join('\n').toStdString();
}

TEST(FittedTable, ColumnsFitHeadingsCellsAndCellWidgetsAndTheTableAsksForAllOfThem) {
  ui::FittedTable table;
  table.setColumnCount(3);
  table.setRowCount(2);
  table.setHorizontalHeaderLabels({QString(), QStringLiteral("Available Dates"), QStringLiteral("Series")});
  table.setItem(0, 1, new QTableWidgetItem(QStringLiteral("1/2/2015 to 8/29/2024 11:59:00 PM")));
  // Has no parent until setCellWidget hands it to the table, which then deletes it.
  auto* wide = new QPushButton(QStringLiteral("A rather wide cell widget"));
  table.setCellWidget(1, 2, wide);
  table.FitColumns({20, 40, 40});
  EXPECT_EQ(table.columnWidth(0), ui::Scaled(table, 20));  // nothing to fit: the designed width
  EXPECT_GT(table.columnWidth(1), table.fontMetrics().horizontalAdvance(table.item(0, 1)->text()));
  EXPECT_GE(table.columnWidth(2), wide->sizeHint().width());
  EXPECT_EQ(table.sizeHint().width(), ui::AllColumnsWidth(table));
  // At its own preferred size the table should have room for all its columns.
  table.resize(table.sizeHint());
  table.show();
  EXPECT_TRUE(ui::ClippedTexts(table).isEmpty()) << ui::ClippedTexts(table).join('\n').toStdString();
}

}  // namespace
