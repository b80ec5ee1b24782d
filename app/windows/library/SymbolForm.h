#pragma once
// The Symbol Library pane's content: the library tree with its four buttons
// ("Add to Library...", "Properties...", "Plot Symbol", "Add to Project") and
// its context menu. Everything it does is SymbolTreeModel's; the widget keeps
// the tree view in step (expanded folders, selection, label editing, drops).

#include <QWidget>
#include <memory>

#include "app/dialogs/SymbolTreeModel.h"

class QMenu;
class QPushButton;
class QTreeView;
class SymbolTreeItems;
struct SymbolLibState;

class SymbolForm : public QWidget {
  Q_OBJECT
 public:
  // Without an editSymbol hook the pane opens its own Symbol Properties dialog.
  SymbolForm(SymbolLibState& state, SymbolTreeHooks hooks, QWidget* parent = nullptr);
  ~SymbolForm() override;

  SymbolTreeModel& Tree() { return *tree_; }
  QTreeView* View() const { return view_; }
  // Rebuilds from the library (after outside changes such as symbols added by a project).
  void FillTree();
  // A command of the pane, as its buttons, menu and the Delete key send it.
  void RunCommand(int command);
  // A drag of `source` let go over `target`.
  void DropOn(const QModelIndex& source, const QModelIndex& target);
  QMenu* MakeContextMenu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Changed(const std::function<void()>& change);
  void ShowSelection();
  void UpdateButtons();

  std::unique_ptr<SymbolTreeModel> tree_;
  SymbolTreeItems* items_;
  QTreeView* view_;
  QPushButton* addButton_;
  QPushButton* propertiesButton_;
  QPushButton* plotButton_;
  QPushButton* projectButton_;
};
