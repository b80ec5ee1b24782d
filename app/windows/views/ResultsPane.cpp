/*
 * Shows the project's strategies as a sortable grid and runs commands on them. The model holds the
 * chosen table, the sort order and the rows, and ShowRows pushes that state into the grid, so a
 * change to the model shows only once ShowRows runs. Clicks travel the other way, into the model
 * and then to the host as a hint about what changed. The context menu, the Delete key and outside
 * callers meet in RunCommand, which asks CommandEnabled before it acts.
 */
#include "app/windows/views/ResultsPane.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "app/dialogs/CloneModel.h"
#include "app/frame/CommandIds.h"
#include "app/views/ResultsCommands.h"
#include "app/views/ViewCommandIds.h"
#include "app/windows/settings/CloneDlg.h"
#include "app/windows/settings/SelectMetricsDlg.h"
#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"
#include "files/RunParams.h"
#include "ui/VirtualGrid.h"
#include "ui/WideText.h"
#include "ui/ModalRun.h"

namespace {

const QColor kNetworkText(230, 230, 230);
const QColor kGainBack(66, 169, 127);
const QColor kLossBack(204, 76, 51);

// Qt shows the part of the text after a tab as a shortcut hint at the right of the menu line. It
// binds no key, so the shortcut itself has to be handled elsewhere.
struct MenuEntry {
  int command;  // 0: a separator
  const char* text;
};

}  // namespace

ResultsPane::ResultsPane(bool topResults, QWidget* parent)
    : QWidget(parent), model_(topResults), tables_(new QComboBox(this)), grid_(new ui::VirtualGrid(this)) {
  setObjectName(topResults ? QStringLiteral("topResultsPane") : QStringLiteral("buildResultsPane"));
  tables_->setObjectName(QStringLiteral("tableList"));
  grid_->setObjectName(QStringLiteral("resultsGrid"));
  tables_->setFixedWidth(170);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->horizontalHeader()->setSortIndicatorShown(false);
  // Key presses go to the grid when it has the focus, not to the pane, so Delete is caught by a
  // filter on the grid.
  grid_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tables_, 0, Qt::AlignLeft);
  layout->addWidget(grid_, 1);

  // The column decides whether a cell is coloured at all and the row picks gain or loss, so the
  // coloured cells of one row share a background.
  grid_->gridModel()->setCellColours([this](int row, int column, QColor& text, QColor& back) {
    if (!model_.CellIsNetworkColoured(column)) return false;
    text = kNetworkText;
    back = model_.CellGains(row) ? kGainBack : kLossBack;
    return true;
  });
  // The activated signal comes only from a user's choice, and also when the same entry is chosen
  // again. ChangeTable's result therefore decides whether the rows are shown anew.
  connect(tables_, &QComboBox::activated, this, [this](int position) {
    if (model_.ChangeTable(position)) ShowRows();
  });
  connect(grid_, &ui::VirtualGrid::columnClicked, this, [this](int column) {
    model_.ClickColumn(column);
    ShowRows();
  });
  connect(grid_, &ui::VirtualGrid::rowSelected, this, &ResultsPane::RowClicked);
  // A double click opens the strategy editor, but not for an empty list, a list with dnnBuild set,
  // or while a build, evaluation or sig run is going on. The null test must stay first, because
  // the tests after it read through the document.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
    CVarkelDoc* doc = model_.Document();
    if (doc == nullptr || model_.List()->members.count == 0 || model_.List()->dnnBuild != 0) return;
    if (doc->buildRunning != 0 || doc->evalRunning != 0 || doc->sigRunning != 0) return;
    host_.RunCommand(cmd::kEditStrategy);
  });
  FillTableList();
  ShowRows();
}

// The Top Results pane rebuilds only when its list is marked changed. The mark is set here so that
// a newly attached project replaces the rows of the one before.
void ResultsPane::SetDocument(CVarkelDoc* document) {
  model_.SetDocument(document);
  if (document != nullptr && model_.TopResults()) document->topResultsChanged = 1;
  Refresh(true);
}

// The table list is refilled in any case, while the grid is left alone when the model reports that
// it rebuilt nothing.
void ResultsPane::Refresh(bool resetRows) {
  FillTableList();
  if (model_.Rebuild(resetRows)) ShowRows();
}

void ResultsPane::Resort(std::int32_t column, bool ascending) {
  model_.Resort(column, ascending);
  ShowRows();
}

void ResultsPane::FillTableList() {
  // Clearing, filling and setting the index each emit currentIndexChanged. The blocker keeps the
  // refill silent and lifts itself at the end of the function.
  const QSignalBlocker block(tables_);
  tables_->clear();
  for (const std::wstring& name : model_.TableNames()) tables_->addItem(ui::Q(name));
  tables_->setCurrentIndex(model_.Table());
}

// Pushes columns, rows, sort arrow and current row from the model into the grid. It is the one
// place that does so, and it can be called again at any time.
void ResultsPane::ShowRows() {
  QStringList headings;
  QList<int> widths;
  for (const ResultsColumn& column : model_.Columns()) {
    headings << ui::Q(column.title);
    widths << column.width;
  }
  // Setting the contents and selecting a row can move the grid's cursor, which would look like a
  // click. While this flag is set RowClicked ignores such signals, so a redraw sends no selection
  // notice to the host.
  showing_ = true;
  // The current row has to be read before setContents replaces the rows.
  const int previous = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
  grid_->setContents(model_.RowCount(), headings, widths,
                     [this](int row, int column) { return ui::Q(model_.CellText(row, column)); });
  QHeaderView* header = grid_->horizontalHeader();
  header->setSortIndicatorShown(model_.SortColumn() >= 0);
  if (model_.SortColumn() >= 0)
    header->setSortIndicator(model_.SortColumn(), model_.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  // The current row shows the project's selected strategy, wherever a sort put it.
  const int selected = model_.SelectedRow();
  // Without a selected strategy the cursor stays on its old row if that row still exists. With
  // previous at 7, a list of 10 rows keeps row 7, while a list of 5 gives -1 and no row is
  // selected.
  const int row = selected >= 0 ? selected : (previous < model_.RowCount() ? previous : -1);
  if (row >= 0) grid_->selectRow(row);
  showing_ = false;
}

// Takes over a row the user picked. If the model refuses the row, neither the table list nor the
// host hears of it; otherwise the table list is refilled before the host is told.
void ResultsPane::RowClicked(int row) {
  if (showing_ || row < 0) return;
  bool changed = false;
  if (!model_.SelectRow(row, changed)) return;
  FillTableList();
  host_.ResultsChanged(kHintSelection);
}

// Turns Qt's selection into plain ranges in the order top, left, bottom, right, with both ends
// included. A single cell in row 3, column 2 becomes 3, 2, 3, 2.
std::vector<GridRange> ResultsPane::SelectedRanges() const {
  std::vector<GridRange> ranges;
  if (grid_->selectionModel() == nullptr) return ranges;
  for (const QItemSelectionRange& range : grid_->selectionModel()->selection())
    ranges.push_back({range.top(), range.left(), range.bottom(), range.right()});
  return ranges;
}

std::vector<std::int32_t> ResultsPane::SelectedMembers() const { return model_.MembersOfRanges(SelectedRanges()); }

// Collects the state the shared rule needs and lets it decide, except that cloning is refused
// outright in the Top Results pane. The count is of selected blocks, not rows: rows 2 to 5 taken
// as one block count as 1.
bool ResultsPane::CommandEnabled(int command) const {
  ResultsCommandContext context;
  context.document = model_.Document();
  context.topResults = model_.TopResults();
  context.paused = host_.Paused();
  context.selectedRanges = static_cast<std::int32_t>(SelectedRanges().size());
  if (command == cmd::kClone && model_.TopResults()) return false;
  return ResultsCommandEnabled(command, context);
}

// Copies only the first selected block, as HTML or CSV, and does nothing without a selection. The
// plain Copy command takes the whole table instead.
void ResultsPane::CopyRange(bool html) {
  const std::vector<GridRange> ranges = SelectedRanges();
  if (ranges.empty()) return;
  const auto cell = [this](int row, int column) { return model_.CellText(row, column); };
  const std::vector<std::wstring> headings = model_.Headings();
  CopyGridText(this, html ? GridHtmlText(headings, ranges.front(), cell) : GridCsvText(headings, ranges.front(), cell));
}

void ResultsPane::RunCommand(int command) {
  // The state may have changed since the menu was built, so the command is tested again. The cases
  // below use doc without a test of their own, so a command that needs a project must be disabled
  // while there is none.
  if (!CommandEnabled(command)) return;
  CVarkelDoc* doc = model_.Document();
  const bool top = model_.TopResults();
  switch (command) {
    case cmd::kCopy:
      CopyGridText(this, GridTabText(model_.Headings(), model_.RowCount(),
                                     [this](int row, int column) { return model_.CellText(row, column); }));
      break;
    case cmd::kCopyToCsv: CopyRange(false); break;
    case cmd::kCopyToHtml: CopyRange(true); break;
    case cmd::kCopyToTop:
    case cmd::kCopyToMain:
      // The hint names the list that received the strategies, not the one shown here: copying from
      // the Top Results pane changes the main list, and copying from the other pane changes the
      // top list. If nothing was copied, no notice goes out.
      if (CopyMembersToOtherList(*doc, top, SelectedMembers()) > 0)
        host_.ResultsChanged(top ? kHintMembers : kHintTopResults);
      break;
    case cmd::kDeleteSelected:
      if (DeleteMembers(*doc, top, SelectedMembers())) host_.ResultsChanged(kHintMembers);
      break;
    case cmd::kDeleteAllTop:
      if (DeleteAllTopStrategies(*doc)) host_.ResultsChanged(kHintTopResults);
      break;
    case cmd::kExportStrategies: ExportStrategies(*doc, top, SelectedMembers()); break;
    case cmd::kSaveDNNs: {
      std::wstring folder = host_.networkFolder ? host_.networkFolder() : std::wstring();
      const std::wstring before = folder;
      // SaveNetworks takes the folder by reference and may change it. The host is handed the
      // folder only if it differs from the one it gave.
      SaveNetworks(*doc, top, SelectedMembers(), folder);
      if (folder != before && host_.setNetworkFolder) host_.setNetworkFolder(folder);
      break;
    }
    case cmd::kChangeMetrics: ChangeMetrics(); break;
    case cmd::kClone: CloneStrategy(); break;
    case cmd::kEditStrategy:
    case cmd::kImportStrategies: host_.RunCommand(command); break;
    default: break;
  }
}

// Lets the user choose the metric columns, through the host's callback if one is set and otherwise
// through the dialog. Both work on a copy, so cancelling leaves the project's list as it was.
void ResultsPane::ChangeMetrics() {
  CVarkelDoc* doc = model_.Document();
  GPArrayF<std::int32_t> chosen;
  if (host_.chooseMetrics) {
    for (std::int32_t id : doc->metrics) chosen.Add(id);
    if (!host_.chooseMetrics(chosen)) return;
  } else {
    const std::vector<std::int32_t> current(doc->metrics.begin(), doc->metrics.end());
    ProjectAccess project;
    project.settings = &doc->settings;
    project.buildMarkets = &doc->buildMarkets;
    project.evalMarkets = &doc->evalMarkets;
    project.metrics = &doc->metrics;
    project.document = doc;
    project.markModified = [doc] { doc->modified = true; };
    SelectMetricsDlg dialog(current, project, this);
    if (ui::RunModal(dialog) != QDialog::Accepted) return;
    for (std::int32_t id : dialog.Selected()) chosen.Add(id);
  }
  // An empty choice counts as no change, so this command cannot leave the grid without metrics.
  if (chosen.count == 0) return;
  doc->metrics.SetSize(0);
  for (std::int32_t id : chosen) doc->metrics.Add(id);
  doc->modified = true;
  // Without this mark the Top Results pane would skip its rebuild and keep the old columns.
  doc->topResultsChanged = 1;
  host_.ResultsChanged(kHintValues);
}

// Asks for the clone settings and starts the cloning through the host. Accepting the dialog writes
// the settings back even when ApplyCloneResult says not to clone, so they can be stored without a
// clone being made.
void ResultsPane::CloneStrategy() {
  CVarkelDoc* doc = model_.Document();
  CloneSettings project{doc->cloneCount, doc->cloneExact, doc->cloneParamsOnly, doc->cloneReplace};
  CloneDlg dialog(project, this);
  if (ui::RunModal(dialog) != QDialog::Accepted) return;
  bool modified = false;
  const bool clone = ApplyCloneResult(dialog.Result(), project, modified);
  doc->cloneCount = project.copies;
  doc->cloneExact = project.exact;
  doc->cloneParamsOnly = project.paramsOnly;
  doc->cloneReplace = project.replacement;
  // The flag is only raised, never cleared, so earlier unsaved changes stay marked.
  if (modified) doc->modified = true;
  if (clone && host_.cloneStrategy) host_.cloneStrategy();
}

// Builds a new menu for each call. The enabled states are those of this moment and do not follow
// later changes.
QMenu* ResultsPane::MakeContextMenu(QWidget* parent) {
  static const MenuEntry kBuild[] = {
      {cmd::kCopy, "&Copy Table"}, {cmd::kCopyToCsv, "Copy to CS&V"}, {cmd::kCopyToHtml, "Copy to HT&ML"}, {0, ""},
      {cmd::kSaveDNNs, "Save Deep Neural Networks..."}, {0, ""},
      {cmd::kEditStrategy, "Edit &Strategy...\tCtrl+T"}, {cmd::kImportStrategies, "&Import Strategies...\tCtrl+I"},
      {cmd::kExportStrategies, "&Export Strategies...\tCtrl+E"}, {cmd::kClone, "Clone Strategy...\tCtrl+D"}, {0, ""},
      {cmd::kCopyToTop, "Copy Selection to &Top Strategies"}, {cmd::kDeleteSelected, "&Delete Selected Strategies"},
      {0, ""}, {cmd::kChangeMetrics, "Chan&ge Metrics..."}};
  static const MenuEntry kTop[] = {
      {cmd::kCopy, "&Copy Table"}, {cmd::kCopyToCsv, "Copy to CS&V"}, {cmd::kCopyToHtml, "Copy to HT&ML"}, {0, ""},
      {cmd::kSaveDNNs, "Save Deep Neural Networks..."}, {0, ""},
      {cmd::kEditStrategy, "Edit &Strategy...\tCtrl+T"}, {cmd::kImportStrategies, "&Import Strategies...\tCtrl+I"},
      {cmd::kExportStrategies, "&Export Strategies...\tCtrl+E"}, {0, ""},
      {cmd::kCopyToMain, "Copy &Strategies to Main Population"}, {cmd::kDeleteSelected, "&Delete Selected Strategies"},
      {cmd::kDeleteAllTop, "Delete &All Strategies"}, {0, ""}, {cmd::kChangeMetrics, "Chan&ge Metrics"}};
  auto* menu = new QMenu(parent);
  menu->setObjectName(model_.TopResults() ? QStringLiteral("Results2") : QStringLiteral("Results"));
  const auto add = [&](const MenuEntry& entry) {
    if (entry.command == 0) {
      menu->addSeparator();
      return;
    }
    QAction* action = menu->addAction(QString::fromUtf8(entry.text));
    action->setObjectName(QStringLiteral("command_%1").arg(entry.command));
    action->setEnabled(CommandEnabled(entry.command));
    // The connected lambda runs after this function has returned, so it holds the number by value.
    const int command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  };
  if (model_.TopResults()) {
    for (const MenuEntry& entry : kTop) add(entry);
  } else {
    for (const MenuEntry& entry : kBuild) add(entry);
  }
  return menu;
}

void ResultsPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(this);
  // popup returns at once while the menu is still open, so the menu cannot be a local object and
  // is set to delete itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

bool ResultsPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The selection is not counted for this test and 0 is passed instead; RunCommand checks again
    // with the real count. When the key does not apply, the event goes on to the grid.
    ResultsCommandContext context{model_.Document(), model_.TopResults(), host_.Paused(), 0};
    if (ResultsDeleteKeyWorks(context)) {
      RunCommand(cmd::kDeleteSelected);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
