/*
 * Shows a symbol's price data in a grid that fetches cell text on demand, and offers copying and
 * saving. LoadData starts the load and a timer; the timer polls until the load is done and then
 * fills the grid again through ShowColumns. Menu entries go through RunCommand, which asks data_
 * for a reason to refuse before it starts a copy or a save. Closing confirms any running work,
 * shuts data_ down and then either accepts the event or calls the close request.
 */
#include "app/windows/views/PriceViewDlg.h"

#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/views/GridCopyText.h"
#include "app/views/ViewCommandIds.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "platform/Paths.h"
#include "platform/UserPrompts.h"
#include "ui/ColumnFit.h"
#include "ui/VirtualGrid.h"
#include "ui/WideText.h"

namespace {

constexpr int kCopySymbolData = 32840;
constexpr int kSaveToFile = 32837;

void Warn(const std::wstring& text) {
  platform::ShowMessageBox(L"View Data", text, platform::kMbOk, platform::kMbIconExclamation);
}

}  // namespace

PriceViewDlg::PriceViewDlg(QWidget* parent) : QDialog(parent), grid_(new ui::VirtualGrid(this)), poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("viewData"));
  setModal(false);
  grid_->setObjectName(QStringLiteral("grid_1083"));
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  poll_->setInterval(500);
  connect(poll_, &QTimer::timeout, this, [this] {
    // Until PollLoad reports true the timer keeps running. After that it is stopped, so the grid
    // is refilled once per load.
    if (!data_.PollLoad()) return;
    poll_->stop();
    ShowColumns();
  });
  resize(700, 500);
}

void PriceViewDlg::LoadData() {
  const std::wstring& name = data_.Prices().symbol.FileName;
  // Both slash kinds count, so the title shows the part after the last of either; without one, the
  // whole name is used.
  const std::size_t slash = name.find_last_of(L"/\\");
  setWindowTitle(QStringLiteral("View Data: ") + ui::Q(slash == std::wstring::npos ? name : name.substr(slash + 1)));
  data_.StartLoad(DataFolderList);
  // Called after StartLoad so that the grid takes the row count of the loading state; the poll
  // replaces it later.
  ShowColumns();
  poll_->start();
}

void PriceViewDlg::ShowColumns() {
  QStringList headings;
  QList<int> widths;
  for (const PriceViewColumn& column : data_.Columns()) {
    headings << ui::Q(column.title);
    widths << column.width;
  }
  // The grid keeps this callback and reads data_ through it when a cell is needed. The row count,
  // however, is fixed here, so ShowColumns must run again whenever the rows change: at the start
  // and end of a load and on closing.
  grid_->setContents(data_.RowCount(), headings, widths,
                     [this](int row, int column) { return ui::Q(data_.CellText(row, column)); });
  // Wide enough for every column, as far as the screen allows.
  int wanted = ui::AllColumnsWidth(*grid_);
  // On a screen with 1000 usable pixels, columns needing 1400 give a width of 984. The dialog is
  // only widened, so a larger size set by the user stays.
  if (const QScreen* shown = screen()) wanted = std::min(wanted, shown->availableGeometry().width() - 16);
  if (width() < wanted) resize(wanted, height());
}

void PriceViewDlg::CopyRange(bool html) {
  const QItemSelection selection = grid_->selectionModel()->selection();
  if (selection.isEmpty()) return;
  // Only the first block of the selection is copied; the menu disables both range copies when
  // there are several.
  const QItemSelectionRange& first = selection.front();
  std::vector<std::wstring> headings;
  for (const PriceViewColumn& column : data_.Columns()) headings.push_back(column.title);
  const GridRange range{first.top(), first.left(), first.bottom(), first.right()};
  const auto cell = [this](int row, int column) { return data_.CellText(row, column); };
  CopyGridText(this, html ? GridHtmlText(headings, range, cell) : GridCsvText(headings, range, cell));
}

void PriceViewDlg::RunCommand(int command) {
  if (command == kCopySymbolData) {
    if (const std::wstring refusal = data_.CopyRefusal(); !refusal.empty()) return Warn(refusal);
    data_.StartCopy();
  } else if (command == cmd::kCopyToCsv || command == cmd::kCopyToHtml) {
    if (const std::wstring refusal = data_.RangeCopyRefusal(); !refusal.empty()) return Warn(refusal);
    CopyRange(command == cmd::kCopyToHtml);
  } else if (command == kSaveToFile) {
    // A second save request is dropped without a message while one is running.
    if (data_.Saving()) return;
    if (const std::wstring refusal = data_.SaveRefusal(); !refusal.empty()) return Warn(refusal);
    platform::FileDialogRequest request;
    request.open = false;
    request.title = L"Save Price Data";
    request.filter = L"Comma-delimited (CSV) (*.csv)|*.csv|All Files (*.*)|*.*||";
    request.defaultExtension = L"csv";
    request.fileName = L".csv";
    const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
    if (chosen.empty()) return;
    std::error_code error;
    const auto size = std::filesystem::file_size(platform::ToNativePath(chosen.front()), error);
    // file_size sets the error for a file that does not exist, so a new name is accepted without a
    // question. An existing empty file is also replaced without asking.
    if (!error && size > 0 &&
        platform::ShowMessageBox(L"Save Price Data", L"Are you sure you want to replace contents of " + chosen.front() + L"?",
                                 platform::kMbYesNo, platform::kMbIconQuestion) != platform::kIdYes)
      return;
    // The writer replaces the file only once all of it was written.
    data_.StartSave(chosen.front());
  }
}

QMenu* PriceViewDlg::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("PriceViewPopup"));
  // An empty selection counts as one block and leaves the entries enabled; CopyRange then returns
  // without copying.
  const bool oneBlock = grid_->selectionModel()->selection().size() <= 1;
  const std::tuple<int, const char*, bool> entries[] = {{kCopySymbolData, "&Copy Symbol Data", true},
                                                         {cmd::kCopyToCsv, "Copy to CS&V", oneBlock},
                                                         {cmd::kCopyToHtml, "Copy to HT&ML", oneBlock},
                                                         {kSaveToFile, "&Save to File...", true}};
  for (const auto& [command, text, enabled] : entries) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QStringLiteral("command_%1").arg(command));
    action->setEnabled(enabled);
    // A plain copy for the lambda, since C++17 does not allow capturing a structured binding.
    const int id = command;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  return menu;
}

void PriceViewDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = MakeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void PriceViewDlg::closeEvent(QCloseEvent* event) {
  const auto confirm = [](const wchar_t* text) {
    return platform::ShowMessageBox(L"View Data", text, platform::kMbYesNo, platform::kMbIconQuestion) == platform::kIdYes;
  };
  if (data_.Copying() && !confirm(L"Copying to clipboard. Closing now will stop copy process. Continue?")) {
    event->ignore();
    return;
  }
  // At most one question is asked: a user who has agreed to stop the copy is not asked about a
  // running save too.
  if (!data_.Copying() && data_.Saving() && !confirm(L"Saving to file. Closing now will stop save process. Continue?")) {
    event->ignore();
    return;
  }
  // Polling stops first, so no timer tick reaches data_ once it is closed.
  poll_->stop();
  data_.Close();
  // Run after Close so that the grid takes the row count of the closed data instead of keeping the
  // old one.
  ShowColumns();
  if (closeRequest_) {
    // The event is ignored because the owner takes over the closing through the request. The call
    // is the last step, so no member is touched after it.
    event->ignore();
    closeRequest_();
  } else {
    event->accept();
  }
}
