/*
 * Shows the symbol library as a tree with four buttons and a context menu. The tree model holds
 * the nodes, the selection and the command logic; the item model presents those nodes to the Qt
 * view. Buttons, menu entries, the Delete key and a double click on a symbol all meet in
 * RunCommand. Commands, drops and refills then pass through Changed, which runs the change, resets
 * the view and restores its open folders and selection. The view reports a new current item back
 * to the tree model, so both agree on what is selected.
 */
#include "app/windows/library/SymbolForm.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTreeView>

#include "app/windows/library/SymbolPropsDlg.h"
#include "app/windows/library/SymbolTreeItems.h"
#include "ui/WideText.h"

using ui::Q;

namespace {

struct CommandText {
  int id;
  const char* menu;
  const char* tip;
  bool separatorAfter;
};

// The order here is the order of the context menu. The tips serve twice, as status tips in the
// menu and as tooltips of the buttons.
constexpr CommandText kCommands[] = {
    {symcmd::kUndo, "&Undo", "Undo the change made to the symbol library.", false},
    {symcmd::kRedo, "&Redo", "Redo the change made to the symbol library.", true},
    {symcmd::kAddToLibrary, "Add to &Library...", "Add a new symbol to the symbol library.", false},
    {symcmd::kNewFolder, "New &Folder", "Add a new folder within or below selected folder.", false},
    {symcmd::kProperties, "&Properties...", "View or edit properties for selected symbol or edit category label.",
     true},
    {symcmd::kDelete, "&Delete", "Delete selected symbol or folder.", true},
    {symcmd::kPlotSymbol, "Plot &Symbol", "Plot selected symbol in a new price chart window.", false},
    {symcmd::kAddToProject, "&Add to Project", "Add selected symbol(s) to the list of build and evaluation symbols.",
     false},
    {symcmd::kViewData, "&View Data...", "Open a table of data for selected symbol.", true},
    {symcmd::kMoveUp, "&Move Up", "Move selected item up.", false},
    {symcmd::kMoveDown, "M&ove Down", "Move selected item down.", false},
};

// An id that is not in the table gets the first entry's text, so the returned reference is always
// valid.
const CommandText& TextOf(int id) {
  for (const CommandText& c : kCommands)
    if (c.id == id) return c;
  return kCommands[0];
}

// The tree view hands drops to the form instead of moving rows itself.
class SymbolTreeView : public QTreeView {
 public:
  SymbolTreeView(SymbolForm* form) : QTreeView(form), form_(form) {}

 protected:
  void dropEvent(QDropEvent* event) override {
    // The dragged item is taken to be the view's current one; the target is whatever lies under
    // the pointer.
    const QModelIndex target = indexAt(event->position().toPoint());
    form_->DropOn(currentIndex(), target);
    // After a drag that ends as a move, Qt's view removes the source rows itself. Reporting an
    // ignored action prevents that, as the tree has already made its own change.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
  }

 private:
  SymbolForm* form_;
};

}  // namespace

SymbolForm::SymbolForm(SymbolLibState& state, SymbolTreeHooks hooks, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SymbolForm"));
  // The form's own dialog is used only when the caller supplies no editor. This must come before
  // the hooks are moved into the tree model.
  if (!hooks.editSymbol)
    hooks.editSymbol = [this](SymbolData& symbol, GPSettings& settings, bool newSymbol, bool& settingsChanged) {
      return EditSymbolProperties(this, symbol, settings, newSymbol, settingsChanged);
    };
  tree_ = std::make_unique<SymbolTreeModel>(state, std::move(hooks));
  items_ = new SymbolTreeItems(*tree_, this);
  view_ = new SymbolTreeView(this);
  view_->setObjectName(QStringLiteral("tree_1272"));
  view_->setModel(items_);
  view_->setHeaderHidden(true);
  view_->setIndentation(10);
  view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  view_->setDragEnabled(true);
  view_->setAcceptDrops(true);
  view_->setDropIndicatorShown(true);
  view_->setDragDropMode(QAbstractItemView::InternalMove);
  view_->setContextMenuPolicy(Qt::DefaultContextMenu);
  // Both need the filter: key presses arrive at the view, context menu events at its viewport.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);

  auto makeButton = [this](int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QStringLiteral("button_%1").arg(id));
    button->setToolTip(QString::fromUtf8(TextOf(id).tip));
    connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    return button;
  };
  addButton_ = makeButton(symcmd::kAddToLibrary, "Add to Library...");
  propertiesButton_ = makeButton(symcmd::kProperties, "Properties...");
  plotButton_ = makeButton(symcmd::kPlotSymbol, "Plot Symbol");
  projectButton_ = makeButton(symcmd::kAddToProject, "Add to Project");

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(3);
  layout->addWidget(view_, 0, 0, 1, 2);
  layout->addWidget(addButton_, 1, 0);
  layout->addWidget(propertiesButton_, 1, 1);
  layout->addWidget(plotButton_, 2, 0);
  layout->addWidget(projectButton_, 2, 1);

  connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    const SymbolTreeNode* node = items_->NodeOf(index);
    // Only symbols open their properties this way; on a folder a double click keeps the view's
    // usual opening and closing.
    if (node != nullptr && node->kind == SymbolTreeNode::kSymbol) RunCommand(symcmd::kProperties);
  });
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { tree_->Select(items_->NodeOf(current)); UpdateButtons(); });
  ShowSelection();
}

SymbolForm::~SymbolForm() = default;

// Runs a change of the tree and rebuilds the view around it. Expanded state belongs to the view's
// indexes, which a reset discards, so it is noted before and applied again after. An item whose id
// differs after the change comes back closed.
void SymbolForm::Changed(const std::function<void()>& change) {
  // Which folders are open survives the reset by their kind and id.
  QSet<QPair<int, int>> open;
  std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& index) {
    const SymbolTreeNode* node = items_->NodeOf(index);
    if (node == nullptr) return;
    if (view_->isExpanded(index)) open.insert({node->kind, node->id});
    // Children are visited even below a closed folder, so an open folder inside a closed one is
    // remembered too.
    for (int r = 0; r < items_->rowCount(index); ++r) collect(items_->index(r, 0, index));
  };
  collect(items_->index(0, 0));
  // The change runs first, so that its dialogs never open inside a reset; the
  // nodes it took out live until the view has dropped them.
  change();
  // Read after the change, which may have moved the selection, and set again after the reset,
  // which leaves the view without a current item.
  SymbolTreeNode* selected = tree_->Selected();
  // The tree has already changed by now; the pair with nothing between only makes the view drop
  // its old indexes and read the nodes afresh.
  items_->BeginChange();
  items_->EndChange();
  tree_->ReleaseRemovedNodes();
  tree_->Select(selected);
  std::function<void(const SymbolTreeNode*)> reopen = [&](const SymbolTreeNode* node) {
    if (node->kind == SymbolTreeNode::kRoot || open.contains({node->kind, node->id}))
      view_->setExpanded(items_->IndexOf(node), true);
    for (const auto& child : node->children) reopen(child.get());
  };
  reopen(&tree_->Root());
  ShowSelection();
}

// Opens the way down to the selected node and makes it current, which reports it back through the
// currentChanged handler.
void SymbolForm::ShowSelection() {
  view_->expand(items_->IndexOf(&tree_->Root()));
  if (SymbolTreeNode* selected = tree_->Selected()) {
    const QModelIndex index = items_->IndexOf(selected);
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) view_->expand(p);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
  }
  // Needed as well as the handler's own call: with nothing selected, or with the current item
  // unchanged, no such signal comes.
  UpdateButtons();
}

void SymbolForm::UpdateButtons() {
  addButton_->setEnabled(tree_->IsEnabled(symcmd::kAddToLibrary));
  propertiesButton_->setEnabled(tree_->IsEnabled(symcmd::kProperties));
  plotButton_->setEnabled(tree_->IsEnabled(symcmd::kPlotSymbol));
  projectButton_->setEnabled(tree_->IsEnabled(symcmd::kAddToProject));
}

void SymbolForm::FillTree() {
  Changed([this] { tree_->FillTree(); });
}

void SymbolForm::RunCommand(int command) {
  // Adding needs a place to add to, so with nothing selected the root becomes that place before
  // the command's state is asked.
  if (command == symcmd::kAddToLibrary && tree_->Selected() == nullptr) tree_->Select(tree_->RootNode());
  // The Delete key and a double click have no greyed-out state of their own, so a command that is
  // not enabled stops here.
  if (!tree_->IsEnabled(command)) return;
  Changed([this, command] { tree_->Run(command); });
  // The label editor opens only after Changed has returned, because the reset would close it and
  // make an earlier index stale.
  if (tree_->TakeEditRequest() && tree_->Selected() != nullptr) view_->edit(items_->IndexOf(tree_->Selected()));
}

// Both indexes are turned into nodes before the change, since the reset makes indexes invalid. A
// missing node at either end, or an item dropped on itself, changes nothing.
void SymbolForm::DropOn(const QModelIndex& source, const QModelIndex& target) {
  SymbolTreeNode* from = items_->NodeOf(source);
  SymbolTreeNode* to = items_->NodeOf(target);
  if (from == nullptr || to == nullptr || from == to) return;
  Changed([this, from, to] { tree_->Drop(from, to); });
}

// The enabled states are fixed while the menu is built, so a menu is good for one opening and is
// made anew for the next.
QMenu* SymbolForm::MakeContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("SymbolsMenu"));
  for (const CommandText& c : kCommands) {
    QAction* action = menu->addAction(QString::fromUtf8(c.menu));
    action->setObjectName(QStringLiteral("action_%1").arg(c.id));
    action->setStatusTip(QString::fromUtf8(c.tip));
    action->setEnabled(tree_->IsEnabled(c.id));
    const int id = c.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    if (c.separatorAfter) menu->addSeparator();
  }
  return menu;
}

bool SymbolForm::eventFilter(QObject* watched, QEvent* event) {
  // While a label is edited its box has the keys, and Delete deletes text there.
  if (event->type() == QEvent::KeyPress && watched == view_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RunCommand(symcmd::kDelete);
    return true;
  }
  if (event->type() == QEvent::ContextMenu && watched == view_->viewport()) {
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    const QModelIndex under = view_->indexAt(menuEvent->pos());
    // Makes the item under the pointer current first, so the menu's enabled states and commands
    // apply to it. Over empty space the earlier selection stays.
    if (under.isValid()) view_->setCurrentIndex(under);
    QMenu* menu = MakeContextMenu();
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menuEvent->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
