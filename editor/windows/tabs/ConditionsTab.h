#pragma once
// The Conditions tab: the strategy's variables and conditions as one table, one
// row per statement, with the Add, Delete and Markets... buttons and the preview
// of the current row. The rules behind it are ConditionsTable's.

#include <vector>

#include "editor/conditions/ConditionsTable.h"
#include "editor/windows/tabs/EditorTab.h"

class QLabel;
class QTableWidget;

class ConditionsTab : public EditorTab {
  Q_OBJECT

 public:
  ConditionsTab(EditorDocument& document, QWidget* parent = nullptr);

  void Refresh(int hint) override;
  void FillTable();

  // The commands of the buttons and the context menu.
  void AddRow();
  void DeleteSelectedRows();
  void ExplainErrors();
  void EditMarkets();

  // The cell edits (as the grid's drop-downs and clicks make them).
  void EditRowType(int row, const QString& text);
  void EditOperand(int row, int side, const QString& text);
  void EditOperator(int row, const QString& text);
  void ClickCell(int row, int column);

  int CurrentRow() const { return current_; }

  // The table's own menu ("TableMenu"), which a right click anywhere in the tab
  // brings up; owned by the caller.
  QMenu* MakeTableMenu(QWidget* parent);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FillRow(int row, class StatementValidator& validator);
  void ShowPreview();
  // After an edit of row `row`: the rules' follow-up, the refill and the notices.
  void CommitRow(int row);
  // The inputs dialog for an operand; false when cancelled.
  bool EditOperandInputs(int row, int side, GPNodeType type);
  void CheckDataSeries(const StmtSpecs& operand);

  QTableWidget* grid_ = nullptr;
  QLabel* preview_ = nullptr;
  std::vector<TableChoice> choices_;
  int current_ = 0;
};
