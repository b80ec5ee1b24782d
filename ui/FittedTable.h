#pragma once
// A dialog's table that shows all its columns: each column is as wide as its
// designed width or as its heading and cells need, and the table asks for the
// width of all of them.

#include <QList>
#include <QTableWidget>

namespace ui {

class FittedTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit FittedTable(QWidget* parent = nullptr);

  // Designed widths in pixels at 96 dots per inch, one a column; called after
  // the rows (and their cell widgets) are filled, and again after a refill.
  void FitColumns(const QList<int>& designed);
  // The number of rows the table's height is asked for.
  void SetRowsShown(int rows) { rowsShown_ = rows; }

  QSize sizeHint() const override;

 private:
  int rowsShown_ = 8;
};

}  // namespace ui
