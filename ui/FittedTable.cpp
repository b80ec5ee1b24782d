#include "ui/FittedTable.h"

#include <QHeaderView>
#include <algorithm>

#include "ui/ColumnFit.h"

namespace ui {

namespace {
// Rows measured for a column's width.
constexpr int kMeasuredRows = 200;
}  // namespace

FittedTable::FittedTable(QWidget* parent) : QTableWidget(parent) {
  setWordWrap(false);
  horizontalHeader()->setMinimumSectionSize(8);  // a designed width below the style's minimum stands
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void FittedTable::FitColumns(const QList<int>& designed) {
  for (int c = 0; c < columnCount(); ++c)
    setColumnWidth(c, std::max(Scaled(*this, designed.value(c, 0)), ColumnRoom(*this, c, kMeasuredRows)));
  updateGeometry();
}

QSize FittedTable::sizeHint() const {
  const int height = 2 * frameWidth() + (horizontalHeader()->isVisible() ? horizontalHeader()->sizeHint().height() : 0) +
                     rowsShown_ * verticalHeader()->defaultSectionSize();
  return {AllColumnsWidth(*this), height};
}

}  // namespace ui
