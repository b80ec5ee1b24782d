/*
 * Lists the trades of the project's selected strategy in a grid and copies or saves them.
 * UpdateTrades has the model collect the trades and ShowRows then fills the grid; a click on a
 * heading changes only the model's order before the same refill. Menu commands pass through
 * CommandEnabled and then RunCommand, which copies from the model, saves through the document or
 * hands the work to the host.
 */
#include "app/windows/views/TradesPane.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "app/frame/CommandIds.h"
#include "app/frame/ThemeColours.h"
#include "app/views/GridCopyText.h"
#include "app/views/TradeList.h"
#include "app/views/ViewCommandIds.h"
#include "files/CVarkelDoc.h"
#include "ui/ThemePalette.h"
#include "ui/VirtualGrid.h"
#include "ui/WideText.h"

namespace {

const QColor kWinBack(66, 169, 127);
const QColor kLossBack(204, 76, 51);

// No document counts as not running, so callers that need one test for it separately.
bool Running(const CVarkelDoc* doc) { return doc != nullptr && (doc->buildRunning != 0 || doc->evalRunning != 0); }

}  // namespace

TradesPane::TradesPane(QWidget* parent) : QWidget(parent), grid_(new ui::VirtualGrid(this)) {
  setObjectName(QStringLiteral("tradesPane"));
  grid_->setObjectName(QStringLiteral("tradesGrid"));
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  // Colours a whole row by its data segment and by whether the trade won. A negative segment gets
  // no colours. Segment 0 changes only the text, while the others also fill the background: a
  // losing trade in segment 2 is black on the loss colour, and one in segment 1 is light grey on
  // it.
  grid_->gridModel()->setCellColours([this](int row, int, QColor& text, QColor& back) {
    bool winning = false;
    const int segment = model_.RowSegment(row, winning);
    if (segment < 0) return false;
    if (segment == 0) {
      // The theme is read on each call rather than kept, so a changed theme applies the next time
      // a cell's colours are asked for.
      const ThemeColours& theme = CurrentThemeColours();
      text = ToQColor(winning ? theme.ProfitTextColour : theme.LossTextColour);
      return true;
    }
    text = segment == 2 ? QColor(0, 0, 0) : QColor(230, 230, 230);
    back = winning ? kWinBack : kLossBack;
    return true;
  });
  connect(grid_, &ui::VirtualGrid::columnClicked, this, [this](int column) {
    model_.ClickColumn(column);
    ShowRows();
  });
  // The headings do not depend on a project, so they can be shown before one is set.
  ShowRows();
}

// SetDocument alone does not refill the grid, so this call has to follow it. The model must be
// updated first, because ShowRows takes its row count and texts from it.
void TradesPane::UpdateTrades() {
  model_.Update();
  ShowRows();
}

// The columns are a fixed set here, unlike the results grid with its selectable metrics. Only the
// rows and the sort arrow change between calls.
void TradesPane::ShowRows() {
  QStringList headings;
  QList<int> widths;
  for (int c = 0; c < kTradeColumnCount; ++c) {
    headings << ui::Q(TradeListColumnHeading(c).title);
    widths << TradeListColumnHeading(c).width;
  }
  grid_->setContents(model_.RowCount(), headings, widths,
                     [this](int row, int column) { return ui::Q(model_.CellText(row, column)); });
  QHeaderView* header = grid_->horizontalHeader();
  // A negative sort column means that no heading was chosen, and the arrow is hidden.
  header->setSortIndicatorShown(model_.SortColumn() >= 0);
  if (model_.SortColumn() >= 0)
    header->setSortIndicator(model_.SortColumn(), model_.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Copying the whole list needs a document that is not being built or evaluated, and saving needs
// trades as well. Commands this pane does not know are disabled.
bool TradesPane::CommandEnabled(int command) const {
  const CVarkelDoc* doc = model_.Document();
  switch (command) {
    case cmd::kCopy: return doc != nullptr && !Running(doc);
    case cmd::kCopyToCsv:
    // CSV and HTML take one block, so two or more separate blocks disable them. With nothing
    // selected they stay enabled, and CopyRange then returns without copying.
    case cmd::kCopyToHtml: return grid_->selectionModel()->selection().size() < 2;
    case cmd::kSaveTradesText:
    case cmd::kSaveToPNR: return doc != nullptr && !Running(doc) && model_.HasTrades();
    default: return false;
  }
}

void TradesPane::CopyRange(bool html) {
  const QItemSelection selection = grid_->selectionModel()->selection();
  if (selection.isEmpty()) return;
  const QItemSelectionRange& first = selection.front();
  // Both corners are included, so a selection of rows 4 to 6 copies three rows.
  const GridRange range{first.top(), first.left(), first.bottom(), first.right()};
  const auto cell = [this](int row, int column) { return model_.CellText(row, column); };
  CopyGridText(this, html ? GridHtmlText(model_.Headings(), range, cell) : GridCsvText(model_.Headings(), range, cell));
}

void TradesPane::RunCommand(int command) {
  if (!CommandEnabled(command)) return;
  switch (command) {
    case cmd::kCopy:
      CopyGridText(this, GridTabText(model_.Headings(), model_.RowCount(),
                                     [this](int row, int column) { return model_.CellText(row, column); }));
      break;
    case cmd::kCopyToCsv: CopyRange(false); break;
    case cmd::kCopyToHtml: CopyRange(true); break;
    // CommandEnabled has already refused this command without a document, so the pointer is not
    // null here.
    case cmd::kSaveTradesText: model_.Document()->SaveTradesToCSV(); break;
    // The trade-analysis product's file is written by the main window's command.
    case cmd::kSaveToPNR: host_.RunCommand(cmd::kSaveToPNR); break;
    default: break;
  }
}

QMenu* TradesPane::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("TradesEdit"));
  const std::pair<int, const char*> entries[] = {{cmd::kCopy, "&Copy Trades"},
                                                 {cmd::kCopyToCsv, "Copy to CS&V"},
                                                 {cmd::kCopyToHtml, "Copy to HT&ML"},
                                                 {cmd::kSaveTradesText, "&Save to Text File"},
                                                 {cmd::kSaveToPNR, "Save to PNR &File"}};
  for (const auto& [command, text] : entries) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QStringLiteral("command_%1").arg(command));
    action->setEnabled(CommandEnabled(command));
    // A structured binding cannot be captured by a lambda before C++20, so the number is copied
    // into an ordinary variable first.
    const int id = command;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  return menu;
}

// The menu is built anew for each right click, so its entries match the state at that moment. It
// stays open after this function returns and is set to delete itself when closed.
void TradesPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
