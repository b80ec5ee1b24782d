#pragma once
// The Trade List pane: the selected strategy's trades, one row a trade with the
// running equity, coloured by data segment. A click on a heading sorts; the
// context menu copies the list and saves it as text or for the trade-analysis
// product.

#include <QWidget>

#include "app/views/ResultsViewHost.h"
#include "app/views/TradesPaneModel.h"

class QMenu;
namespace ui {
class VirtualGrid;
}

class TradesPane : public QWidget {
  Q_OBJECT

 public:
  explicit TradesPane(QWidget* parent = nullptr);

  void SetHost(ResultsViewHost host) { host_ = std::move(host); }
  void SetDocument(CVarkelDoc* document) { model_.SetDocument(document); }
  // Rebuilds the rows for the project's selected strategy.
  void UpdateTrades();

  bool CommandEnabled(int command) const;
  void RunCommand(int command);
  QMenu* MakeContextMenu(QWidget* parent);

  const TradesPaneModel& Model() const { return model_; }
  ui::VirtualGrid* Grid() const { return grid_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowRows();
  void CopyRange(bool html);

  TradesPaneModel model_;
  ResultsViewHost host_;
  ui::VirtualGrid* grid_;
};
