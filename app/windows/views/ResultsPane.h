#pragma once
// The Build Results and Top Results panes: a list of the four results tables
// above a grid of the project's strategies. A click on a row selects the
// project's strategy, a click on a heading sorts, and the context menu copies,
// moves, deletes, exports and saves strategies.

#include <QWidget>

#include "app/views/ResultsPaneModel.h"
#include "app/views/ResultsViewHost.h"

class QComboBox;
class QMenu;
namespace ui {
class VirtualGrid;
}

class ResultsPane : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsPane(bool topResults, QWidget* parent = nullptr);

  void SetHost(ResultsViewHost host) { host_ = std::move(host); }
  void SetDocument(CVarkelDoc* document);
  // Refills the table list and rebuilds the rows; the Top Results pane only when
  // its list was marked changed. The current row follows the selected strategy.
  void Refresh(bool resetRows = false);
  // Sorts by the column and direction the rows had before a refill.
  void Resort(std::int32_t column, bool ascending);

  bool CommandEnabled(int command) const;
  // Runs a command of the context menu (also the main window's Export and Save DNN).
  void RunCommand(int command);
  // The menu of the pane's commands, enabled for the current state.
  QMenu* MakeContextMenu(QWidget* parent);

  // The members behind the grid's selected rows, in selection order.
  std::vector<std::int32_t> SelectedMembers() const;
  const ResultsPaneModel& Model() const { return model_; }
  ui::VirtualGrid* Grid() const { return grid_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillTableList();
  void ShowRows();
  void RowClicked(int row);
  std::vector<GridRange> SelectedRanges() const;
  void CopyRange(bool html);
  void ChangeMetrics();
  void CloneStrategy();

  ResultsPaneModel model_;
  ResultsViewHost host_;
  QComboBox* tables_;
  ui::VirtualGrid* grid_;
  bool showing_ = false;  // the pane moves the grid's cursor itself
};
