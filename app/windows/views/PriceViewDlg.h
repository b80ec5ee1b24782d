#pragma once
// "View Data": one symbol's price file in a grid, read on a worker while the
// grid shows a waiting row; the bars are saved as CSV or copied on workers of
// their own. Closing stops the load and waits for the workers before the
// prices are freed; the main window then destroys the window.

#include <QDialog>
#include <functional>

#include "app/views/PriceDataView.h"

class QMenu;
class QTimer;
namespace ui {
class VirtualGrid;
}

class PriceViewDlg : public QDialog {
  Q_OBJECT

 public:
  explicit PriceViewDlg(QWidget* parent = nullptr);

  // The opener copies the symbol's prices in, then loads.
  PriceDataView& Data() { return data_; }
  void LoadData();
  void SetCloseRequest(std::function<void()> request) { closeRequest_ = std::move(request); }

  void RunCommand(int command);
  QMenu* MakeContextMenu(QWidget* parent);
  ui::VirtualGrid* Grid() const { return grid_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowColumns();
  void CopyRange(bool html);

  PriceDataView data_;
  ui::VirtualGrid* grid_;
  QTimer* poll_;
  std::function<void()> closeRequest_;
};
