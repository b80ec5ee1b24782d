/*
 * Shows rows whose text is fetched through a callback, and keeps the columns wide enough for what
 * is on screen. New contents reset the model and set the starting widths from the first rows;
 * scrolling and resizing then measure the visible rows and widen further. Both paths raise
 * settingWidths_ while they work, so that only the user's own column drags are remembered.
 */
#include "ui/VirtualGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "ui/ColumnFit.h"

namespace ui {

namespace {
// Rows measured for a column's width when the contents change: more than a
// tall screen shows, without asking for every cell of a long list. Rows
// further down widen their columns as they are scrolled into view.
constexpr int kMeasuredRows = 100;
}  // namespace

void VirtualGridModel::setContents(int rows, const QStringList& headings, CellText cellText) {
  // The members may change only between the begin and end calls, which make attached views forget
  // their old indexes. The colour callback is not replaced here.
  beginResetModel();
  rows_ = rows;
  headings_ = headings;
  cellText_ = std::move(cellText);
  endResetModel();
}

void VirtualGridModel::setHeading(int column, const QString& heading) {
  if (column < 0 || column >= headings_.size()) return;
  headings_[column] = heading;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant VirtualGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && cellColours_) {
    QColor text, background;
    if (!cellColours_(index.row(), index.column(), text, background)) return {};
    const QColor& colour = role == Qt::ForegroundRole ? text : background;
    // A callback may answer true and fill in just one of the two colours; the other stays invalid
    // and leaves the grid's own colour in place.
    return colour.isValid() ? QVariant(colour) : QVariant();
  }
  if (role != Qt::DisplayRole || !cellText_) return {};
  return cellText_(index.row(), index.column());
}

QVariant VirtualGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section >= 0 && section < headings_.size() ? headings_[section] : QVariant();
  return {};
}

// The model is set before the selection signal is connected, because setModel gives the view a new
// selection model.
VirtualGrid::VirtualGrid(QWidget* parent) : QTableView(parent), model_(new VirtualGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &VirtualGrid::columnClicked);
  // The signal also fires for widths set by the code, which settingWidths_ filters out.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (!settingWidths_) widened_[column] = width;
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VirtualGrid::fitRowsShown);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit rowSelected(current.isValid() ? current.row() : -1); });
}

void VirtualGrid::setContents(int rows, const QStringList& headings, const QList<int>& widths,
                              VirtualGridModel::CellText cellText) {
  model_->setContents(rows, headings, std::move(cellText));
  const double scale = logicalDpiX() / 96.0;
  settingWidths_ = true;
  for (int column = 0; column < headings.size(); ++column) {
    // A column without a width of its own takes the last one given, or 75 when the list is empty.
    // At 120 dots per inch a width of 80 becomes 100; if the measured cells need 130, the column
    // gets 130.
    const int designed = std::max(
        static_cast<int>((column < widths.size() ? widths[column] : widths.value(widths.size() - 1, 75)) * scale),
        ColumnRoom(*this, column, kMeasuredRows));
    const auto user = widened_.find(column);
    // A remembered width counts only when it is larger: 150 beats a designed 130, while 90 does
    // not. It is kept by column number, so it carries over to later contents.
    setColumnWidth(column, user != widened_.end() && user->second > designed ? user->second : designed);
  }
  settingWidths_ = false;
  fitRowsShown();
}

// Measures just the rows in view and never narrows a column. An empty grid has no row at the top
// and is left alone; when the rows end above the bottom edge, the last row of the model closes the
// range.
void VirtualGrid::fitRowsShown() {
  const int first = rowAt(0);
  if (first < 0) return;
  int last = rowAt(viewport()->height() - 1);
  if (last < 0) last = model_->rowCount() - 1;
  settingWidths_ = true;
  for (int column = 0; column < model_->columnCount(); ++column) {
    const int needed = ColumnRoom(*this, column, last + 1, first);
    if (needed > columnWidth(column)) setColumnWidth(column, needed);
  }
  settingWidths_ = false;
}

void VirtualGrid::resizeEvent(QResizeEvent* event) {
  // The base class goes first, so the rows are measured against the view's new layout.
  QTableView::resizeEvent(event);
  fitRowsShown();
}

void VirtualGrid::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // The qualified name is needed, as a plain selectRow would call this method again.
  QTableView::selectRow(row);
  scrollTo(model_->index(row, 0));
}

}  // namespace ui
