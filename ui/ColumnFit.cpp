/*
 * Measures how much width a table's contents need, using the style's own margins so that the
 * result follows the theme in use. ColumnRoom takes the widest of the heading and the requested
 * cells, and AllColumnsWidth adds up the widths the columns have now, so columns must be sized
 * before it is called.
 */
#include "ui/ColumnFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  // Font metrics measure text as a single line, so each line is measured on its own.
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}
}  // namespace

int ColumnRoom(const QTableView& table, int column, int end, int first) {
  const QAbstractItemModel* model = table.model();
  if (model == nullptr) return 0;
  const QHeaderView* header = table.horizontalHeader();
  const QStyle* style = table.style();
  const int headMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  int width = 0;
  const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  if (!heading.isEmpty())
    width = WidestLine(header->fontMetrics(), heading) + 3 * headMargin +
            style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
  // The item view's text margin either side, the grid line and a little air.
  const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) + 3;
  const int checkRoom = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &table) + cellMargin;
  // The caller may ask for more rows than the model has.
  end = std::min(end, model->rowCount());
  for (int row = std::max(first, 0); row < end; ++row) {
    const QModelIndex index = model->index(row, column);
    if (const QWidget* widget = table.indexWidget(index)) {
      // A cell widget covers the cell, so its size hint counts instead of the item's text.
      width = std::max(width, widget->sizeHint().width() + 1);
      continue;
    }
    int needed = 0;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
      const QVariant font = index.data(Qt::FontRole);
      // A cell with its own font, such as bold, is measured in that font.
      const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : table.font());
      needed = WidestLine(metrics, text) + cellMargin;
    }
    if (index.data(Qt::CheckStateRole).isValid()) needed += checkRoom;
    width = std::max(width, needed);
  }
  return width;
}

int AllColumnsWidth(const QTableView& table) {
  int width = 2 * table.frameWidth() + table.verticalScrollBar()->sizeHint().width();
  if (table.verticalHeader()->isVisible()) width += table.verticalHeader()->width();
  const QAbstractItemModel* model = table.model();
  for (int c = 0; model != nullptr && c < model->columnCount(); ++c)
    if (!table.isColumnHidden(c)) width += table.columnWidth(c);
  return width;
}

// 100 pixels on a 120 dpi screen become 100 * 120 / 96 = 125.
int Scaled(const QTableView& table, int pixels) { return static_cast<int>(std::lround(pixels * table.logicalDpiX() / 96.0)); }

}  // namespace ui
