/*
 * Shows a ConsiderIncludeList as a table and leaves sorting, cell texts and availability to that
 * list. A heading click changes the order in the list and then refills the table from it. A cell
 * click is only reported, translated from the row to the item shown there, and the owner answers
 * by passing changed items to SetItems.
 */
#include "app/windows/views/ConsiderIncludeCtrl.h"

#include <QHeaderView>
#include <QScrollBar>

#include "app/frame/ThemeColours.h"
#include "ui/ThemePalette.h"
#include "ui/WideText.h"

ConsiderIncludeCtrl::ConsiderIncludeCtrl(const QString& nameHeading, bool includeColumn, QWidget* parent)
    : ui::FittedTable(parent), nameHeading_(nameHeading), includeColumn_(includeColumn) {
  setObjectName(QStringLiteral("considerIncludeList"));
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  SetRowsShown(16);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  markFont_ = font();
  markFont_.setFamily(QStringLiteral("Arial"));
  markFont_.setBold(true);
  const auto columns = ConsiderIncludeList::Columns(nameHeading_.toStdWString(), includeColumn_);
  setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const ConsiderIncludeColumn& column : columns) titles << ui::Q(column.title);
  setHorizontalHeaderLabels(titles);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSortIndicatorShown(true);
  FitColumns();
  // The list has to be sorted before Fill, which reads the cells, the sort column and the
  // direction from it.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    list_.ClickColumn(column);
    Fill();
  });
  // After sorting, a row no longer equals an item number, so the list translates it.
  connect(this, &QTableWidget::cellClicked, this,
          [this](int row, int column) { emit itemCellClicked(list_.ItemOfRow(row), column); });
}

void ConsiderIncludeCtrl::SetItems(std::vector<ConsiderIncludeItem> items, bool reset) {
  list_.SetItems(std::move(items), reset);
  Fill();
}

// Builds new cells on each call; setItem takes ownership of each one and deletes the cell it
// replaces.
void ConsiderIncludeCtrl::Fill() {
  const int scroll = verticalScrollBar()->value();
  const ThemeColours& theme = CurrentThemeColours();
  setRowCount(list_.RowCount());
  for (int r = 0; r < list_.RowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      auto* item = new QTableWidgetItem(ui::Q(list_.CellText(r, c)));
      if (c >= 1) item->setTextAlignment(Qt::AlignCenter);
      if (c >= 2) item->setFont(markFont_);
      // Availability is tested first, so an unavailable row is grey even in its mark columns.
      // Otherwise columns 2 and 3 take their mark colours.
      const Colour colour = !list_.RowAvailable(r) ? Rgb(128, 128, 128)
                            : c == 2              ? theme.ListMark2Colour
                            : c == 3              ? theme.ListMark3Colour
                                                  : theme.PaneTextColour;
      item->setForeground(ToQColor(colour));
      setItem(r, c, item);
    }
  }
  horizontalHeader()->setSortIndicator(list_.SortColumn(), list_.ShownAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  FitColumns();
  // Put back last, once the rows and widths are settled.
  verticalScrollBar()->setValue(scroll);
}

// Hides the base method of the same name, so the call below has to be qualified.
void ConsiderIncludeCtrl::FitColumns() {
  QList<int> widths;
  for (const ConsiderIncludeColumn& column : ConsiderIncludeList::Columns(nameHeading_.toStdWString(), includeColumn_))
    widths << column.width;
  ui::FittedTable::FitColumns(widths);
}
