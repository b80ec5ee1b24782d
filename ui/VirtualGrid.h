#pragma once
// A read-only grid whose cells are asked for only when they are drawn, so a grid
// of a million rows costs nothing until it is scrolled. A click on a column
// heading and a change of the selected row are reported.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <map>

namespace ui {

class VirtualGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using CellText = std::function<QString(int row, int column)>;
  // Colours of a cell that has its own; false keeps the grid's colours.
  using CellColours = std::function<bool(int row, int column, QColor& text, QColor& background)>;
  explicit VirtualGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setContents(int rows, const QStringList& headings, CellText cellText);
  void setHeading(int column, const QString& heading);
  void setCellColours(CellColours colours) { cellColours_ = std::move(colours); }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int rows_ = 0;
  QStringList headings_;
  CellText cellText_;
  CellColours cellColours_;
};

class VirtualGrid : public QTableView {
  Q_OBJECT

 public:
  explicit VirtualGrid(QWidget* parent = nullptr);

  // New contents; widths are pixels at 96 dots per inch, widened where the
  // heading or a cell of the first rows needs more room, and a column the user
  // has widened keeps its width. Columns widen as longer cells come into view.
  void setContents(int rows, const QStringList& headings, const QList<int>& widths, VirtualGridModel::CellText cellText);
  void setHeading(int column, const QString& heading) { model_->setHeading(column, heading); }
  void selectRow(int row);
  VirtualGridModel* gridModel() const { return model_; }

 signals:
  void columnClicked(int column);
  void rowSelected(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Widens the columns whose cells on screen need more room.
  void fitRowsShown();

  VirtualGridModel* model_;
  std::map<int, int> widened_;  // column: width the user gave it
  bool settingWidths_ = false;
};

}  // namespace ui
