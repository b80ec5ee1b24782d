#include "ui/FittedTable.h"

#include <QHeaderView>
#include <QScreen>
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
  // A shown table that now needs more room widens its window, as far as the screen allows.
  const int missing = AllColumnsWidth(*this) - width();
  QWidget* shown = window();
  if (isVisible() && missing > 0 && shown != this) {
    int wanted = shown->width() + missing;
    if (const QScreen* screen = shown->screen()) wanted = std::min(wanted, screen->availableGeometry().width() - 16);
    if (wanted > shown->width()) shown->resize(wanted, shown->height());
  }
}

QSize FittedTable::sizeHint() const {
  const int height = 2 * frameWidth() + (horizontalHeader()->isVisible() ? horizontalHeader()->sizeHint().height() : 0) +
                     rowsShown_ * verticalHeader()->defaultSectionSize();
  return {AllColumnsWidth(*this), height};
}

}  // namespace ui
